#pragma once

// Shared by the report tests and the command-line tests: a fixed time zone
// for date texts, and a small result list that holds every kind of row the
// report knows.

#include "search/FoundFile.h"
#include "support/TempDir.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace quorliner::testing {

// Date texts are local time; the tests read them in UTC.
class UtcZone {
public:
    UtcZone()
    {
        if (const char* old = std::getenv("TZ")) {
            m_hadZone = true;
            m_oldZone = old;
        }
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ~UtcZone()
    {
        if (m_hadZone)
            ::setenv("TZ", m_oldZone.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    UtcZone(const UtcZone&) = delete;
    UtcZone& operator=(const UtcZone&) = delete;

private:
    bool m_hadZone = false;
    std::string m_oldZone;
};

// Makes writes beyond `bytes` fail with EFBIG, as on a full disk, while it
// lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

struct SampleRows {
    std::vector<std::unique_ptr<FoundFile>> owned;
    std::vector<const FoundFile*> rows;

    FoundFile& add(std::unique_ptr<FoundFile> row)
    {
        owned.push_back(std::move(row));
        rows.push_back(owned.back().get());
        return *owned.back();
    }
};

// Two directories: a file with three hits, one whose name is longer than
// the name column, a UTF-8 name, a hit in a line whose number needs seven
// digits, and a file that could not be read. Dates in UTC.
inline SampleRows sampleRows()
{
    const FileTime christmasEve = 914519100;  // 1998-12-24 17:05 UTC
    const FileTime newYear = 946684800;       // 2000-01-01 00:00 UTC
    SampleRows sample;
    sample.add(FoundFile::createDirectoryRow("/data/src/"));

    FoundFile& main = sample.add(FoundFile::createFileRow("/data/src/", "main.c"));
    main.addHit(40, 4, 8, "int main(void)", 3);
    main.addHit(120, 0, 4, "main();", 9);
    main.addHit(126, 9, 13, "  return main;", 10);
    main.setDates(christmasEve, christmasEve, newYear, 0);
    main.setSize(1234);

    FoundFile& longName = sample.add(FoundFile::createFileRow("/data/src/", "a_very_long_file_name_of_35_chars.c"));
    longName.addHit(0, 0, 4, "main", 1);
    longName.setDates(newYear, newYear, newYear, 0);
    longName.setSize(123456789);

    sample.add(FoundFile::createDirectoryRow("/data/src/Unterordner"));
    FoundFile& umlaut = sample.add(FoundFile::createFileRow("/data/src/Unterordner", "Größe.txt"));
    umlaut.addHit(99999999, 2, 6, "a main b", 1234567);
    umlaut.setDates(newYear, newYear, christmasEve, 0);
    umlaut.setSize(0);

    FoundFile& locked = sample.add(FoundFile::createFileRow("/data/src/Unterordner", "locked.bin"));
    locked.addReadErrorHit();
    locked.setDates(christmasEve, christmasEve, christmasEve, 0);
    locked.setSize(77);
    return sample;
}

} // namespace quorliner::testing
