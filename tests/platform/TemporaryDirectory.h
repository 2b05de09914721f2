#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace quorliner::platform::testing {

// A fresh directory for one test's fixture, removed with everything in it
// (unreadable subdirectories included) when the test ends.
class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quorliner-platform-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TemporaryDirectory()
    {
        std::error_code ignored;
        makeRemovable(m_path);
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // Writes `contents` to the file `name` in this directory and gives its path.
    std::string write(const std::string& name, const std::string& contents) const
    {
        const std::string file = *this / name;
        std::ofstream(file, std::ios::binary) << contents;
        return file;
    }

private:
    // Directories without permissions hide what is below them from the
    // iterator; open them top-down first.
    static void makeRemovable(const std::string& directory)
    {
        std::error_code ignored;
        ::chmod(directory.c_str(), 0700);
        for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
                makeRemovable(entry.path());
        }
    }

    std::string m_path;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace quorliner::platform::testing
