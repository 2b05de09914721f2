// What the hits a window keeps take in memory: searches a tree (or one
// file) as the results window does, keeps every record, and prints the
// hits, the bytes the hit budget counts for them and the growth of the
// process's peak resident memory, each per hit.
//
//     bench_hit_memory TEXT PATH [PATTERN]      e.g.  bench_hit_memory e /usr/share/doc
//     bench_hit_memory --lines N TEXT           a generated file of N lines of text
//
// Not a timed test: it measures, it does not pass or fail.

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "search/FoundFile.h"
#include "search/HitBudget.h"
#include "search/SearchRequest.h"
#include "search/SearchWorker.h"
#include "support/TempDir.h"

namespace {

using quorliner::FoundFile;

// Keeps every record, as a results window does.
class KeepingSink final : public quorliner::SearchNotificationSink {
public:
    void searchStatus(std::unique_ptr<std::string>) override {}
    void searchFile(std::unique_ptr<FoundFile> record) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (record != nullptr)
            m_records.push_back(std::move(record));
    }
    void searchDone() override {}

    std::int64_t hits() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::int64_t total = 0;
        for (const auto& record : m_records)
            total += record->hitCount();
        return total;
    }
    std::size_t files() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_records.size();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<FoundFile>> m_records;
};

std::int64_t peakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

// Lines of words in which the search text stands a few times, the frequent
// case; every fourth line once.
std::string generatedText(long lines, const std::string& text)
{
    std::string out;
    for (long i = 0; i < lines; ++i) {
        out += "line " + std::to_string(i) + ": ";
        const int times = i % 4 == 0 ? 1 : 3;
        for (int t = 0; t < times; ++t)
            out += "some words " + text + " and more ";
        out += '\n';
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::string text;
    std::string path;
    std::string pattern = "*";
    std::unique_ptr<quorliner::testing::TempDir> temp;
    if (argc >= 4 && std::strcmp(argv[1], "--lines") == 0) {
        text = argv[3];
        temp = std::make_unique<quorliner::testing::TempDir>();
        temp->write("generated.txt", generatedText(std::atol(argv[2]), text));
        path = temp->path();
    } else if (argc >= 3) {
        text = argv[1];
        path = argv[2];
        if (argc >= 4)
            pattern = argv[3];
    } else {
        std::fprintf(stderr, "usage: %s TEXT PATH [PATTERN] | --lines N TEXT\n", argv[0]);
        return 2;
    }

    const std::int64_t peakBefore = peakResidentBytes();
    quorliner::SearchRequest request(pattern, text, path, true, false, false);
    if (request.prepare() != 1) {
        std::fprintf(stderr, "%s\n", request.errorText());
        return 2;
    }
    KeepingSink sink;
    quorliner::SearchWorker worker;
    worker.start(request, sink, 2);
    while (!worker.waitForEnd(std::chrono::milliseconds(100))) {
    }
    const std::int64_t hits = sink.hits();
    const std::int64_t counted = quorliner::HitBudget::used();
    const std::int64_t peak = peakResidentBytes() - peakBefore;
    const double perHit = hits > 0 ? 1.0 / static_cast<double>(hits) : 0.0;
    std::printf("files %zu  hits %lld\n", sink.files(), static_cast<long long>(hits));
    std::printf("budget counts  %12lld bytes  %7.1f per hit\n", static_cast<long long>(counted),
                static_cast<double>(counted) * perHit);
    std::printf("peak RSS grew  %12lld bytes  %7.1f per hit\n", static_cast<long long>(peak),
                static_cast<double>(peak) * perHit);
    return 0;
}
