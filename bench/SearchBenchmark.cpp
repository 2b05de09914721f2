// Throughput of the text matcher on a file in the page cache, and of a
// walk with matching over a tree of source-like files.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "search/DirectoryWalk.h"
#include "search/FoundFile.h"
#include "search/SearchRequest.h"
#include "search/SearchWorker.h"
#include "support/TempDir.h"

namespace {

using quorliner::FoundFile;
using quorliner::SearchRequest;

constexpr std::size_t kFileSize = 64u << 20;

// Lines of identifiers, keywords and punctuation, like C source, with a rare
// word that the searches look for.
std::string sourceLikeText(std::size_t size, std::uint32_t seed)
{
    static const char* const words[] = {
        "int",    "return", "static", "const",  "value",  "buffer", "length", "index",  "struct", "void",
        "if",     "else",   "while",  "for",    "count",  "result", "Error",  "string", "size_t", "data",
        "{",      "}",      "(",      ");",     "=",      "+",      "->",     "0",      "1",      "nullptr",
    };
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    std::uniform_int_distribution<int> lineWords(2, 12);
    std::uniform_int_distribution<int> rare(0, 4000);
    std::string text;
    text.reserve(size + 128);
    while (text.size() < size) {
        text.append(static_cast<std::size_t>(random() % 3) * 4, ' ');
        const int n = lineWords(random);
        for (int i = 0; i < n; ++i) {
            text += rare(random) == 0 ? "needle_function" : words[pick(random)];
            text += ' ';
        }
        text += '\n';
    }
    text.resize(size);
    return text;
}

// The generated files, made once per run and removed at exit.
class Corpus {
public:
    static Corpus& instance()
    {
        static Corpus corpus;
        return corpus;
    }

    const std::string& bigFile() const { return m_bigFile; }
    const std::string& tree() const { return m_tree; }
    std::int64_t treeBytes() const { return m_treeBytes; }

private:
    Corpus()
    {
        m_bigFile = m_root.write("big.c", sourceLikeText(kFileSize, 1));

        m_tree = m_root.makeDirectory("tree");
        for (int d = 0; d < 40; ++d) {
            const std::string directory = "tree/dir" + std::to_string(d);
            m_root.makeDirectory(directory);
            for (int f = 0; f < 50; ++f) {
                const std::string text = sourceLikeText(4000 + 97 * static_cast<std::size_t>(f), 100u * d + f);
                const char* suffix = f % 3 == 0 ? ".h" : f % 3 == 1 ? ".c" : ".txt";
                m_root.write(directory + "/file" + std::to_string(f) + suffix, text);
                if (f % 3 != 2)
                    m_treeBytes += static_cast<std::int64_t>(text.size());
            }
        }
    }

    quorliner::testing::TempDir m_root;
    std::string m_bigFile;
    std::string m_tree;
    std::int64_t m_treeBytes = 0;
};

void searchBigFile(benchmark::State& state, const char* text, bool caseSensitive, bool dos)
{
    const std::string& path = Corpus::instance().bigFile();
    const SearchRequest request("*", text, "/", false, caseSensitive, dos);
    std::int64_t hits = 0;
    for (auto _ : state) {
        auto file = FoundFile::createFileRow("", path);
        request.searchFile(*file, nullptr);
        hits = file->hitCount();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileSize));
}

void BM_SearchFileLiteral(benchmark::State& state) { searchBigFile(state, "needle_function", true, false); }
void BM_SearchFileCommonFirstByte(benchmark::State& state) { searchBigFile(state, "return value", true, false); }
void BM_SearchFileCaseIgnored(benchmark::State& state) { searchBigFile(state, "Needle_Function", false, false); }
void BM_SearchFileWildcard(benchmark::State& state) { searchBigFile(state, "needle*tion", true, false); }
void BM_SearchFileDosCaseIgnored(benchmark::State& state) { searchBigFile(state, "Needle_Function", false, true); }
void BM_SearchFileNonAsciiFirstByte(benchmark::State& state) { searchBigFile(state, "\xC3\xA4nderung", false, false); }

class DiscardingSink : public quorliner::SearchNotificationSink {
public:
    void searchStatus(std::unique_ptr<std::string>) override {}
    void searchFile(std::unique_ptr<FoundFile> record) override { m_files += record->isFile() ? 1 : 0; }
    void searchDone() override {}
    std::int64_t m_files = 0;
};

std::int64_t walkTree(const char* patterns, const char* text)
{
    SearchRequest request(patterns, text, Corpus::instance().tree(), true, false, false);
    request.prepare();
    DiscardingSink sink;
    const std::string* start = request.nextDirectory();
    quorliner::walkDirectory(request, *start, sink, nullptr);
    return sink.m_files;
}

void BM_WalkAndMatch(benchmark::State& state)
{
    std::int64_t files = 0;
    for (auto _ : state)
        files = walkTree("*.c,*.h", "needle_function");
    state.counters["files found"] = static_cast<double>(files);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Corpus::instance().treeBytes());
}

// Listing alone: an empty search text reports every matching file without
// reading it, so only the walk, the listings and the files' details count.
void BM_WalkListingOnly(benchmark::State& state)
{
    std::int64_t files = 0;
    for (auto _ : state)
        files = walkTree("*.c,*.h", "");
    state.counters["files found"] = static_cast<double>(files);
}

// A chain of directories far deeper than the longest path, made and
// removed relative to each other with two descriptors open at most.
class DeepChain {
public:
    explicit DeepChain(int levels) : m_levels(levels)
    {
        int fd = ::open(m_top.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 1; level <= levels && fd >= 0; ++level) {
            ::mkdirat(fd, "d", 0755);
            const int below = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = below;
            if (level % 1000 == 0 && fd >= 0) {
                const int file = ::openat(fd, "f.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                static constexpr char kLine[] = "a needle\n";
                m_written = ::write(file, kLine, sizeof kLine - 1) == sizeof kLine - 1 && m_written;
                ::close(file);
            }
        }
        if (fd >= 0)
            ::close(fd);
    }
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;
    ~DeepChain()
    {
        // Down to the bottom, then up by "..", removing what is below.
        int fd = ::open(m_top.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int depth = 0;
        for (; depth < m_levels && fd >= 0; ++depth) {
            const int below = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (below < 0)
                break;
            ::close(fd);
            fd = below;
        }
        for (; depth > 0 && fd >= 0; --depth) {
            ::unlinkat(fd, "f.txt", 0);
            const int above = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = above;
            if (fd >= 0)
                ::unlinkat(fd, "d", AT_REMOVEDIR);
        }
        if (fd >= 0)
            ::close(fd);
    }

    const std::string& top() const { return m_top.path(); }
    bool complete() const { return m_written; }

private:
    quorliner::testing::TempDir m_top;
    int m_levels;
    bool m_written = true;
};

// A tree 20,000 levels deep (40,000 bytes of path): the walk opens each
// directory relative to an open ancestor, so the time grows with the number
// of directories, not with their depth as well.
void BM_WalkDeepChain(benchmark::State& state)
{
    const DeepChain chain(20000);
    if (!chain.complete())
        state.SkipWithError("the chain could not be made");
    std::int64_t files = 0;
    for (auto _ : state) {
        SearchRequest request("*.txt", "needle", chain.top(), true, false, false);
        request.prepare();
        DiscardingSink sink;
        quorliner::walkDirectory(request, *request.nextDirectory(), sink, nullptr);
        files = sink.m_files;
    }
    state.counters["files found"] = static_cast<double>(files);
}

BENCHMARK(BM_SearchFileLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFileCommonFirstByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFileCaseIgnored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFileWildcard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFileDosCaseIgnored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFileNonAsciiFirstByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkAndMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkListingOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkDeepChain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
