// The walk on a pool of threads against the walk on one thread: on generated
// trees (nested directories, links, FIFOs, unreadable files and directories,
// large files split into parts) every notification, record and hit must be
// the same and come in the same order; an abort stops the stream where it
// was and leaves no thread behind.

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "SearchTestSupport.h"
#include "support/DeepChain.h"
#include "search/DirectoryWalk.h"
#include "search/FileOnThreads.h"
#include "search/FoundFile.h"
#include "search/FreeInBackground.h"
#include "search/HitBudget.h"
#include "search/ParallelWalk.h"
#include "search/SearchRequest.h"
#include "search/SearchWorker.h"

namespace quorliner {
namespace {

using testing::DeepChain;
using testing::RecordingSink;
using testing::SinkEvent;
using testing::TempDir;

constexpr std::int64_t kChunk = 32768;

// Everything a notification carries, as one line per event.
std::vector<std::string> streamOf(const RecordingSink& sink)
{
    std::vector<std::string> lines;
    for (const SinkEvent& event : sink.events()) {
        switch (event.kind) {
        case SinkEvent::Status:
            lines.push_back("status " + event.text);
            break;
        case SinkEvent::Done:
            lines.push_back("done");
            break;
        case SinkEvent::Unlisted:
            lines.push_back("unlisted " + event.text);
            break;
        case SinkEvent::Failed:
            lines.push_back("failed " + event.text);
            break;
        case SinkEvent::Hits:
        case SinkEvent::File: {
            const FoundFile& record = *event.record;
            const char* kind = event.kind == SinkEvent::Hits ? "hits " : record.isFile() ? "file " : "directory ";
            std::string line = kind + record.fullPath() + " | "
                               + record.fileName() + " | " + record.directory() + " | " + record.sizeText() + " | "
                               + record.lastWriteText() + " " + record.creationText() + " "
                               + std::to_string(record.lastAccessTime()) + " | lines "
                               + (record.lineCountKnown() ? std::to_string(record.lineCount()) : "?");
            for (const SearchHit hit : record.hits()) {
                line += "\n  " + std::to_string(hit.offset) + "/" + std::to_string(hit.line) + "/"
                        + std::to_string(hit.startColumn) + "-" + std::to_string(hit.endColumn) + "@"
                        + std::to_string(hit.lineColumn) + " "
                        + std::string(hit.lineText);
            }
            lines.push_back(line);
            break;
        }
        }
    }
    return lines;
}

// Bytes with the search texts in them now and then, line breaks of every
// kind and, in large files, CR LF pairs and hits on the chunk edges (which
// are the edges of the parts).
std::string fileContent(std::mt19937& random, std::size_t size)
{
    static const std::string pieces[] = {"needle", "NEEDLE", "Needle ", "\r\n", "\n", "\r", "\r\r", "n", "e",
                                         "  ", "\xC3\x96", "\xD0\xAF", "x", std::string(300, 'l')};
    std::string text;
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    while (text.size() < size)
        text += pieces[pick(random)];
    text.resize(size);
    for (std::size_t edge = kChunk; edge + 8 < text.size(); edge += kChunk) {
        switch (edge / kChunk % 4) {
        case 0:
            text.replace(edge - 1, 2, "\r\n");
            break;
        case 1:
            text.replace(edge - 3, 6, "needle");
            break;
        case 2:
            text.replace(edge - 3, 4, "\r\r\rn");
            break;
        default:
            text.replace(edge, 6, "needle");
            break;
        }
    }
    return text;
}

// A tree of a few levels. Names mix case and kinds so that listing order,
// links and entries that are not files all play a part.
class TreeMaker {
public:
    TreeMaker(const TempDir& dir, unsigned seed) : m_dir(dir), m_random(seed) {}

    void make(const std::string& relative, int depth)
    {
        static const char* const names[] = {"a.txt", "B.txt", "c.dat", "Z.TXT", "_x.txt", "m.log",
                                            "\xC3\xA4.txt", "readme", "q.TxT", "n.c"};
        std::uniform_int_distribution<int> files(0, 7);
        const int fileCount = files(m_random);
        for (int i = 0; i < fileCount; ++i) {
            const std::string name = std::to_string(i % 3) + names[m_random() % std::size(names)];
            m_dir.write(relative + name, fileContent(m_random, contentSize()));
        }
        const std::string here = m_dir.file(relative);
        switch (m_random() % 6) {
        case 0:
            ::symlink((here + "0a.txt").c_str(), (here + "link.txt").c_str());
            break;
        case 1:
            ::symlink("nowhere", (here + "dangling.txt").c_str());
            break;
        case 2:
            ::mkfifo((here + "fifo.txt").c_str(), 0644);
            break;
        default:
            break;
        }
        if (depth == 0)
            return;
        std::uniform_int_distribution<int> directories(0, depth > 2 ? 3 : 2);
        // The top holds sub0 and Sub1 at least, which the tests name.
        const int directoryCount = directories(m_random) + (relative.empty() ? 2 : 0);
        for (int i = 0; i < directoryCount; ++i) {
            const std::string child = relative + (i % 2 ? "Sub" : "sub") + std::to_string(i) + "/";
            m_dir.makeDirectory(child);
            make(child, depth - 1);
        }
        if (m_random() % 4 == 0)
            ::symlink(here.c_str(), (here + "loop").c_str());
    }

private:
    std::size_t contentSize()
    {
        switch (m_random() % 10) {
        case 0:
            return 0;
        case 1:
            return 3 * kChunk + m_random() % 5000;  // searched in parts below
        default:
            return m_random() % 2000;
        }
    }

    const TempDir& m_dir;
    std::mt19937 m_random;
};

struct Query {
    const char* patterns;
    const char* text;
    bool caseSensitive;
};

const Query kQueries[] = {
    {"*.txt", "needle", false}, {"*", "Needle", true}, {"*.txt,*.c", "", false},
    {"*", "n*e", false},        {"*.TXT", "e", true},
};

// Small files are split, so that the trees exercise the parts too.
ParallelWalkSettings withThreads(int threads)
{
    ParallelWalkSettings settings;
    settings.threads = threads;
    settings.split = {2 * kChunk, kChunk};
    return settings;
}

std::vector<std::string> sequentialWalk(const SearchRequest& request)
{
    RecordingSink sink;
    for (const std::string& directory : request.directories())
        walkDirectory(request, directory, sink, nullptr);
    return streamOf(sink);
}

// Reading a file may renew its access time once; the second walk sees the
// times that every later walk sees.
std::vector<std::string> settledSequentialWalk(const SearchRequest& request)
{
    sequentialWalk(request);
    return sequentialWalk(request);
}

std::vector<std::string> parallelWalk(const SearchRequest& request, const ParallelWalkSettings& settings,
                                      RecordingSink& sink, const std::atomic<int>* abortFlag = nullptr)
{
    walkInParallel(request, request.directories(), sink, abortFlag, nullptr, settings);
    return streamOf(sink);
}

int tasksOfThisProcess()
{
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks))
            count += entry->d_name[0] != '.' ? 1 : 0;
        ::closedir(tasks);
    }
    return count;
}

int threadsOfThisProcess()
{
    // A runtime that starts a thread of its own along with the program's
    // first one (ThreadSanitizer does) has it running before anything is
    // counted. The thread that starts it may still be listed for a moment
    // after its join, and must not be counted as one that stays.
    [[maybe_unused]] static const bool warmedUp = [] {
        const int before = tasksOfThisProcess();
        std::thread([] {}).join();
        for (int wait = 0; wait < 200 && tasksOfThisProcess() > before; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }();
    return tasksOfThisProcess();
}

// A joined thread may still be listed for a moment after the join returns
// (the kernel wakes the joiner before it lets the thread go).
int threadsSettledAt(int expected)
{
    int count = threadsOfThisProcess();
    for (int wait = 0; wait < 200 && count > expected; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        count = threadsOfThisProcess();
    }
    return count;
}

// Compares the walks of every query on the tree in `dir`, through `window`;
// returns false at the first difference.
bool sameOnEveryQuery(const std::string& pathText, const WalkWindow& window = {})
{
    for (const Query& query : kQueries) {
        SearchRequest request(query.patterns, query.text, pathText, true, query.caseSensitive, false);
        EXPECT_EQ(request.prepare(), 1);
        const std::vector<std::string> expected = settledSequentialWalk(request);
        for (const int threads : {2, 3, 8}) {
            ParallelWalkSettings settings = withThreads(threads);
            settings.window = window;
            RecordingSink sink;
            EXPECT_EQ(parallelWalk(request, settings, sink), expected)
                << query.patterns << " / " << query.text << " on " << threads << " threads, a window of "
                << window.files << " files";
            if (::testing::Test::HasFailure())
                return false;
        }
    }
    return true;
}

TEST(ParallelWalk, SameStreamAsOneThreadOnGeneratedTrees)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("tree " + std::to_string(seed));
        TempDir dir;
        TreeMaker(dir, seed).make("", 4);
        // The same directory twice, and one inside the other.
        const std::string pathText = dir.path() + "," + dir.path() + "," + dir.path() + "/sub0";
        if (!sameOnEveryQuery(pathText))
            return;
    }
}

// A window of a file or two that holds no hits before the walk goes on, and
// a walk that lists a directory itself as soon as a thread listing it ahead
// has not finished: the walk waits at nearly every step, and whichever
// listing of a directory ends first counts.
TEST(ParallelWalk, SameStreamThroughTheNarrowestWindow)
{
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("tree " + std::to_string(seed));
        TempDir dir;
        TreeMaker(dir, seed).make("", 4);
        for (const std::size_t files : {1, 3}) {
            if (!sameOnEveryQuery(dir.path(), WalkWindow{files, 1, std::chrono::microseconds(0)}))
                return;
        }
    }
}

TEST(ParallelWalk, SameStreamWithoutSubdirectoriesAndForEmptyTrees)
{
    TempDir dir;
    TreeMaker(dir, 99).make("", 2);
    TempDir empty;
    for (const bool subdirectories : {false, true}) {
        SearchRequest request("*", "needle", dir.path() + "," + empty.path(), subdirectories, false, false);
        ASSERT_EQ(request.prepare(), 1);
        sequentialWalk(request);
        RecordingSink sink;
        EXPECT_EQ(parallelWalk(request, withThreads(4), sink), sequentialWalk(request));
    }
}

// Files with thousands of hits next to small ones, for a sink that takes
// hits as they are found, and large files searched in parts: one with hits
// everywhere, one with few.
void makeDenseTree(const TempDir& dir)
{
    std::string dense;
    std::string sparse;
    for (int line = 0; dense.size() < 3 * kChunk; ++line) {
        dense += std::string(line % 9 == 0 ? 300 : 10, 'e') + (line % 4 == 0 ? "\r\n" : "\n");
        sparse += std::string(line % 9 == 0 ? 400 : 30, 'x') + (line % 50 == 0 ? "e\r\n" : "\n");
    }
    dir.write("d1/large-dense.txt", dense);
    dir.write("d1/large-sparse.txt", sparse);
    // More parts than are searched ahead of those whose hits go out.
    std::string many;
    for (int line = 0; many.size() < 40 * kChunk; ++line)
        many += std::string(line % 13 == 0 ? 700 : 40, 'y') + (line % 30 == 0 ? " e\r\n" : "\n");
    dir.write("d2/large-many-parts.txt", many);
    for (int f = 0; f < 24; ++f) {
        const std::string name = "d" + std::to_string(f % 3) + "/s" + std::to_string(f % 2) + "/f" + std::to_string(f);
        std::string content;
        if (f % 8 == 1) {
            for (int line = 0; line < 400; ++line)
                content += std::string(line % 7 == 0 ? 300 : 20, 'e') + (line % 5 == 0 ? "\r\n" : "\n");
        } else {
            content = "one e\n";
        }
        dir.write(name + ".txt", content);
    }
}

// Every hit of a file, from the hits handed on and its record, in order.
std::map<std::string, std::vector<std::string>> hitsByFile(const RecordingSink& sink)
{
    std::map<std::string, std::vector<std::string>> hits;
    for (const SinkEvent& event : sink.events()) {
        if ((event.kind != SinkEvent::Hits && event.kind != SinkEvent::File) || !event.record->isFile())
            continue;
        for (const SearchHit hit : event.record->hits())
            hits[event.text].push_back(std::to_string(hit.offset) + "/" + std::to_string(hit.line) + "@"
                                       + std::to_string(hit.lineColumn) + " " + std::string(hit.lineText));
    }
    return hits;
}

// Where two streams of hits part, briefly: streams of this size are too
// long for a full diff.
std::string firstDifference(const std::vector<std::string>& got, const std::vector<std::string>& want)
{
    if (got == want)
        return {};
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    const auto shown = [i](const std::vector<std::string>& stream) {
        if (i >= stream.size())
            return std::string("(end)");
        const std::string& event = stream[i];
        const std::size_t lastHit = event.rfind('\n');
        return event.substr(0, 200) + " (" + std::to_string(std::count(event.begin(), event.end(), '\n'))
               + " hits, the last " + (lastHit != std::string::npos ? event.substr(lastHit + 1, 24) : "") + ")";
    };
    return "event " + std::to_string(i) + " of " + std::to_string(got.size()) + " / " + std::to_string(want.size())
           + ":\n  got  " + shown(got) + "\n  want " + shown(want);
}

// Hits taken as they are found: the same stream on one thread and on
// several, also when stopped at any point, and the same hits as a search
// that keeps them.
TEST(ParallelWalk, HitsTakenAsFoundComeInTheSameStreamOnEveryNumberOfThreads)
{
    TempDir dir;
    makeDenseTree(dir);
    SearchRequest request("*.txt", "e", dir.path(), true, false, false);
    ASSERT_EQ(request.prepare(), 1);
    RecordingSink kept;
    walkDirectory(request, request.directories()[0], kept, nullptr);
    RecordingSink one;
    one.streaming = true;
    walkDirectory(request, request.directories()[0], one, nullptr);
    const std::vector<std::string> expected = streamOf(one);
    EXPECT_GT(std::count_if(one.events().begin(), one.events().end(),
                            [](const SinkEvent& event) { return event.kind == SinkEvent::Hits; }),
              6);
    EXPECT_EQ(hitsByFile(one), hitsByFile(kept));
    // Parts that may keep no more than a batch or two of hits together
    // leave most files with parts to be searched on from one of them.
    for (const int threads : {2, 4, 8}) {
        for (const std::size_t windowFiles : {0, 2}) {
            for (const std::int64_t partsKeep : {FileParts::kMostKept, std::int64_t{512}}) {
                ParallelWalkSettings settings = withThreads(threads);
                settings.window = WalkWindow{windowFiles, windowFiles == 0 ? 16384 : 1, std::chrono::microseconds(0)};
                settings.split.mostKept = partsKeep;
                RecordingSink sink;
                sink.streaming = true;
                EXPECT_EQ(firstDifference(parallelWalk(request, settings, sink), expected), "")
                    << threads << " threads, a window of " << windowFiles << " files, parts keeping " << partsKeep;
            }
        }
    }

    const int threadsBefore = threadsOfThisProcess();
    for (std::size_t stopAfter = 1; stopAfter < expected.size(); stopAfter += 1 + stopAfter / 3) {
        std::atomic<int> abort{0};
        const auto stopping = [&](RecordingSink& sink) {
            abort.store(0);
            sink.streaming = true;
            sink.onEvent = [&abort, seen = std::size_t{0}, stopAfter](const SinkEvent&) mutable {
                if (++seen == stopAfter)
                    abort.store(1);
            };
        };
        RecordingSink oneStopped;
        stopping(oneStopped);
        walkDirectory(request, request.directories()[0], oneStopped, &abort);
        for (const int threads : {2, 4}) {
            RecordingSink sink;
            stopping(sink);
            EXPECT_EQ(firstDifference(parallelWalk(request, withThreads(threads), sink, &abort), streamOf(oneStopped)), "")
                << threads << " threads, stopped after " << stopAfter;
            EXPECT_EQ(threadsSettledAt(threadsBefore), threadsBefore);
        }
    }
}

// Records every hit handed on, and stops the search after the first batch.
class StopAfterFirstBatch final : public HitSpill {
public:
    explicit StopAfterFirstBatch(std::atomic<int>& abort) : m_abort(abort) {}
    void spill(FoundFile& file) override
    {
        take(file);
        m_abort.store(1);
    }
    void take(FoundFile& file)
    {
        for (const SearchHit hit : file.hits())
            seen.push_back(std::to_string(hit.line) + ":" + std::to_string(hit.lineColumn) + "@"
                           + std::to_string(hit.offset));
        file.clearHits();
    }
    std::vector<std::string> seen;

private:
    std::atomic<int>& m_abort;
};

// A large file searched in parts on threads of its own (as the command line
// searches a file named on its own), stopped once its first hits have been
// handed on, ends where one thread ends, and every thread with it.
TEST(ParallelWalk, LargeFileOnThreadsStoppedAfterItsFirstHitsEndsWhereOneThreadEnds)
{
    TempDir dir;
    std::string text;
    for (int line = 0; text.size() < 64 * kChunk; ++line)
        text += line % 3 == 0 ? "an e here\n" : (line % 5 == 0 ? "nothing\r\n" : "nothing\n");
    const std::string path = dir.write("large.txt", text);
    SearchRequest request("*", "e", dir.path(), false, false, false);
    ASSERT_EQ(request.prepare(), 1);
    const auto stopped = [&](int threads) {
        std::atomic<int> abort{0};
        StopAfterFirstBatch spill(abort);
        auto record = FoundFile::createFileRow("", path);
        record->setHitSpill(&spill);
        platform::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        const auto size = static_cast<std::int64_t>(text.size());
        const int listed = threads > 1 ? searchFileOnThreads(request.matcher(), std::move(fd), size, false, *record,
                                                             &abort, threads, true, kChunk)
                                       : request.matcher().searchOpenedFile(*record, fd.get(), size, false, &abort);
        record->setHitSpill(nullptr);
        spill.take(*record);
        // Stopped after the first batch, well before the end.
        EXPECT_GE(spill.seen.size(), std::size_t{HitSpill::kSpillHits}) << threads << " threads";
        EXPECT_LT(spill.seen.size(), static_cast<std::size_t>(std::count(text.begin(), text.end(), 'e')) / 2);
        return std::to_string(listed) + " " + std::to_string(spill.seen.size()) + " hits, the last "
               + (spill.seen.empty() ? "none" : spill.seen.back());
    };
    const int threadsBefore = threadsOfThisProcess();
    const std::string one = stopped(1);
    for (const int threads : {2, 4, 8})
        EXPECT_EQ(stopped(threads), one) << threads << " threads";
    EXPECT_EQ(threadsSettledAt(threadsBefore), threadsBefore);
}

// Every directory of a tree deeper than the longest path the system opens at
// once is walked and its files are found, on one thread and on several, and
// such a directory can be a start directory too.
TEST(ParallelWalk, TreesDeeperThanTheLongestPathAreWalkedWhole)
{
    TempDir dir;
    constexpr int kLevels = 30;  // some 6,000 bytes of path
    DeepChain chain(dir.path(), kLevels, std::string(200, 'd'));
    ASSERT_EQ(chain.depth(), kLevels);
    ASSERT_GT(chain.path(kLevels).size(), std::size_t{PATH_MAX});
    for (int level = 0; level <= kLevels; level += 10)
        chain.write(level, "f.txt", "a needle\n");

    for (const int start : {0, kLevels - 1}) {
        SearchRequest request("*.txt", "needle", chain.path(start), true, false, false);
        ASSERT_EQ(request.prepare(), 1);
        const std::vector<std::string> expected = settledSequentialWalk(request);
        std::vector<std::string> found;
        for (const std::string& line : expected) {
            if (line.rfind("file ", 0) == 0)
                found.push_back(line.substr(5, line.find(" | ") - 5));
        }
        std::vector<std::string> wanted;
        for (int level = start == 0 ? 0 : kLevels; level <= kLevels; level += 10)
            wanted.push_back(chain.path(level) + "/f.txt");
        EXPECT_EQ(found, wanted);
        for (const int threads : {2, 4}) {
            RecordingSink sink;
            EXPECT_EQ(parallelWalk(request, withThreads(threads), sink), expected) << threads << " threads";
        }
    }
}

// A chain of a hundred levels: files far below the start directory are
// opened through their directories kept open, as many as allowed, and by
// their paths beyond that.
TEST(ParallelWalk, DirectoriesManyLevelsDownGiveTheSameStream)
{
    TempDir dir;
    constexpr int kLevels = 100;
    DeepChain chain(dir.path(), kLevels, "d");
    for (int level = 0; level <= kLevels; ++level)
        chain.write(level, level % 3 == 0 ? "f.txt" : "g.txt", level % 2 == 0 ? "a needle\n" : "nothing\n");
    SearchRequest request("*.txt", "needle", dir.path(), true, false, false);
    ASSERT_EQ(request.prepare(), 1);
    const std::vector<std::string> expected = settledSequentialWalk(request);
    for (const int held : {0, 2, 32}) {
        for (const int threads : {2, 4}) {
            ParallelWalkSettings settings = withThreads(threads);
            settings.heldDirectories = held;
            RecordingSink sink;
            EXPECT_EQ(firstDifference(parallelWalk(request, settings, sink), expected), "")
                << threads << " threads, " << held << " directories held";
        }
    }
}

// Permissions stop only a user who is not root: the comparison runs in a
// child process that has given up root where it can.
TEST(ParallelWalk, SameStreamWithUnreadableFilesAndDirectories)
{
    TempDir dir;
    TreeMaker(dir, 7).make("", 3);
    dir.write("closed/a.txt", "needle");
    dir.write("shut.txt", "needle");
    dir.write("sub0/shut.txt", "needle");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(dir.file("closed").c_str(), 0);
    ::chmod(dir.file("shut.txt").c_str(), 0);
    ::chmod(dir.file("sub0/shut.txt").c_str(), 0);
    if (::geteuid() != 0) {
        sameOnEveryQuery(dir.path());
        return;
    }
    // As another user everything else must be readable.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (entry.path().filename() != "closed" && entry.path().filename() != "shut.txt")
            ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::_exit(sameOnEveryQuery(dir.path()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "cannot become another user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the walks differ for an unprivileged user";
}

// An abort set at the n-th notification stops the stream where one thread
// stops it, and every thread of the pool has ended.
TEST(ParallelWalk, AbortStopsTheStreamWhereOneThreadStopsItAndEndsEveryThread)
{
    TempDir dir;
    TreeMaker(dir, 3).make("", 4);
    const int threadsBefore = threadsOfThisProcess();
    for (const char* text : {"e", ""}) {
        SearchRequest request("*", text, dir.path(), true, false, false);
        ASSERT_EQ(request.prepare(), 1);
        const std::size_t whole = sequentialWalk(request).size();
        ASSERT_GT(whole, 40u);
        for (std::size_t stopAfter = 1; stopAfter < whole; stopAfter += 1 + stopAfter / 4) {
            std::atomic<int> abort{0};
            const auto stopping = [&](RecordingSink& sink) {
                abort.store(0);
                std::size_t seen = 0;
                sink.onEvent = [&abort, seen, stopAfter](const SinkEvent&) mutable {
                    if (++seen == stopAfter)
                        abort.store(1);
                };
            };
            RecordingSink one;
            stopping(one);
            walkDirectory(request, request.directories()[0], one, &abort);
            const std::vector<std::string> expected = streamOf(one);
            for (const int threads : {2, 4, 8}) {
                RecordingSink sink;
                stopping(sink);
                const std::vector<std::string> got = parallelWalk(request, withThreads(threads), sink, &abort);
                EXPECT_TRUE(got == expected) << threads << " threads, text '" << text << "', stopped after "
                                             << stopAfter << ": " << got.size() << " notifications, not "
                                             << expected.size();
                EXPECT_EQ(threadsSettledAt(threadsBefore), threadsBefore);
            }
        }
    }
}

// Through the worker: the same stream for every number of threads, its
// final text aside (it holds the time taken).
// The stream of a worker's search for "needle" in the *.txt files of
// `paths` on `threads`, less the final text (it says how long it took).
std::vector<std::string> workerStream(const std::string& paths, int threads)
{
    SearchRequest request("*.txt", "needle", paths, true, false, false);
    EXPECT_EQ(request.prepare(), 1);
    RecordingSink sink;
    SearchWorker worker;
    worker.start(request, sink, 2, nullptr, threads);
    EXPECT_TRUE(worker.waitForEnd(std::chrono::minutes(5)));
    EXPECT_EQ(worker.stopSearch(), 0);
    std::vector<std::string> stream = streamOf(sink);
    EXPECT_EQ(stream.back().rfind("status Search finished ! (", 0), 0u) << stream.back();
    stream.pop_back();
    return stream;
}

TEST(ParallelWalk, WorkerGivesTheSameStreamOnEveryNumberOfThreads)
{
    TempDir dir;
    TreeMaker(dir, 11).make("", 3);
    const std::string paths = dir.path() + "," + dir.path() + "/Sub1";
    workerStream(paths, 1);
    const std::vector<std::string> expected = workerStream(paths, 1);
    for (const int threads : {0, 2, 5})
        EXPECT_EQ(workerStream(paths, threads), expected) << threads << " threads";
}

// A descriptor limit that leaves few makes the pool smaller, down to one
// thread, instead of making files and directories unreadable: the stream
// stays that of one thread, on a tree deep enough to keep ancestors open.
TEST(ParallelWalk, WorkerWithinALowDescriptorLimitGivesTheStreamOfOneThread)
{
    TempDir dir;
    TreeMaker(dir, 12).make("", 3);
    constexpr int kLevels = 40;  // some 8,000 bytes of path
    DeepChain chain(dir.file("sub0"), kLevels, std::string(200, 'd'));
    ASSERT_EQ(chain.depth(), kLevels);
    for (int level = 0; level <= kLevels; level += 4)
        chain.write(level, "f.txt", "a needle\n");
    workerStream(dir.path(), 1);
    const std::vector<std::string> expected = workerStream(dir.path(), 1);
    for (const int free : {12, 20, 28, 48}) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit limit{testing::limitLeaving(free), testing::limitLeaving(free)};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                ::_exit(2);
            EXPECT_EQ(firstDifference(workerStream(dir.path(), 8), expected), "");
            std::fflush(nullptr);
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "8 threads with " << free << " descriptors left (see above)";
    }
}

// A request whose search of one file fails to allocate, as the search of a
// file with more hits than the memory left holds would.
class FailingRequest final : public SearchRequest {
public:
    FailingRequest(const std::string& path, std::string failing)
        : SearchRequest("*", "needle", path, true, false, false), m_failing(std::move(failing))
    {
    }

    int searchOpenedFile(FoundFile& file, int fd, std::int64_t size, bool sparse,
                         const std::atomic<int>* abortFlag) const override
    {
        if (file.fileName() == m_failing)
            throw std::bad_alloc();
        return SearchRequest::searchOpenedFile(file, fd, size, sparse, abortFlag);
    }

private:
    std::string m_failing;
};

// A failed allocation, on a thread of the pool or on the worker itself (in
// its sink), ends the search with its text and a done; what came before is
// the start of the whole stream, and every thread has ended.
TEST(ParallelWalk, FailedAllocationEndsTheSearchWithItsText)
{
    TempDir dir;
    TreeMaker(dir, 4).make("", 3);
    dir.write("sub0/zz-fails.txt", "needle");
    SearchRequest plain("*", "needle", dir.path(), true, false, false);
    ASSERT_EQ(plain.prepare(), 1);
    sequentialWalk(plain);
    const std::vector<std::string> whole = sequentialWalk(plain);
    const int threadsBefore = threadsOfThisProcess();
    for (const bool inTheSink : {false, true}) {
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(std::to_string(threads) + (inTheSink ? " threads, failing in the sink" : " threads"));
            FailingRequest request(dir.path(), inTheSink ? "" : "zz-fails.txt");
            ASSERT_EQ(request.prepare(), 1);
            RecordingSink sink;
            int files = 0;
            if (inTheSink) {
                sink.onEvent = [&files](const SinkEvent& event) {
                    if (event.kind == SinkEvent::File && ++files == 5)
                        throw std::bad_alloc();
                };
            }
            SearchWorker worker;
            worker.start(request, sink, 2, nullptr, threads);
            ASSERT_TRUE(worker.waitForEnd(std::chrono::minutes(1)));
            EXPECT_EQ(worker.stopSearch(), 0) << "the done came from the worker";

            std::vector<std::string> stream = streamOf(sink);
            const std::vector<std::string> end = {"failed Not enough memory: search stopped !", "done",
                                                  "status Not enough memory: search stopped !"};
            ASSERT_GE(stream.size(), end.size());
            EXPECT_EQ(std::vector<std::string>(stream.end() - 3, stream.end()), end);
            stream.resize(stream.size() - 3);
            ASSERT_LT(stream.size(), whole.size());
            EXPECT_TRUE(std::equal(stream.begin(), stream.end(), whole.begin()));
            EXPECT_EQ(threadsSettledAt(threadsBefore), threadsBefore);
        }
    }
}

// Hits past the memory budget stop the search on its own, on one thread and
// on several: it ends with its text and a done, keeps the files searched
// before (in the whole walk's order, those cut short with the start of
// their hits), and every hit is given back to the budget when its record
// goes.
TEST(ParallelWalk, HitsPastTheBudgetStopTheSearchWithItsText)
{
    TempDir dir;
    for (int f = 0; f < 40; ++f)
        dir.write("d" + std::to_string(f % 4) + "/f" + std::to_string(f) + ".txt", std::string(3000, 'e') + "\n");
    SearchRequest plain("*", "e", dir.path(), true, false, false);
    ASSERT_EQ(plain.prepare(), 1);
    RecordingSink whole;
    walkDirectory(plain, plain.directories()[0], whole, nullptr);
    const std::map<std::string, std::vector<std::string>> wholeHits = hitsByFile(whole);
    std::vector<std::string> wholeFiles;
    for (const FoundFile* file : whole.files())
        wholeFiles.push_back(file->fullPath());

    const std::int64_t usedBefore = HitBudget::used();
    // Some ten files' hits: each hit's text goes on from the one before by a byte.
    HitBudget::setDefaultLimit(usedBefore + 10 * 3000 * HitBudget::bytesOfHit(1));
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        {
            SearchRequest request("*", "e", dir.path(), true, false, false);
            ASSERT_EQ(request.prepare(), 1);
            RecordingSink sink;
            SearchWorker worker;
            worker.start(request, sink, 2, nullptr, threads);
            ASSERT_TRUE(worker.waitForEnd(std::chrono::minutes(1)));
            EXPECT_EQ(worker.stopSearch(), 0) << "the done came from the worker";

            const std::vector<std::string> stream = streamOf(sink);
            const std::vector<std::string> end = {"failed Memory limit reached: search stopped !", "done",
                                                  "status Memory limit reached: search stopped !"};
            ASSERT_GE(stream.size(), end.size());
            EXPECT_EQ(std::vector<std::string>(stream.end() - 3, stream.end()), end);
            const std::vector<const FoundFile*> files = sink.files();
            EXPECT_LT(files.size(), 30u);
            ASSERT_FALSE(files.empty());
            const std::map<std::string, std::vector<std::string>> keptHits = hitsByFile(sink);
            for (std::size_t i = 0; i < files.size(); ++i) {
                ASSERT_EQ(files[i]->fullPath(), wholeFiles[i]);
                const std::vector<std::string>& all = wholeHits.at(wholeFiles[i]);
                const std::vector<std::string>& kept = keptHits.at(wholeFiles[i]);
                ASSERT_LE(kept.size(), all.size());
                EXPECT_TRUE(std::equal(kept.begin(), kept.end(), all.begin())) << wholeFiles[i];
            }
        }
        EXPECT_EQ(HitBudget::used(), usedBefore);
    }
    HitBudget::setDefaultLimit(0);
}

// Records let go of in the background give their hits back to the budget
// once freed; the call itself does not wait for that.
TEST(ParallelWalk, RecordsFreedInBackgroundGiveTheirHitsBack)
{
    waitUntilFreed();
    const std::int64_t usedBefore = HitBudget::used();
    auto budget = std::make_shared<HitBudget>(std::int64_t{1} << 40, nullptr);
    std::vector<std::unique_ptr<FoundFile>> records;
    for (int f = 0; f < 100; ++f) {
        records.push_back(FoundFile::createFileRow("/d", "f" + std::to_string(f)));
        records.back()->setHitBudget(budget);
        for (int h = 0; h < 1000; ++h)
            records.back()->addHit(h, 0, 1, std::string(40, 'x'), h + 1);
    }
    EXPECT_GT(HitBudget::used(), usedBefore);
    freeInBackground(std::move(records));
    waitUntilFreed();
    EXPECT_EQ(HitBudget::used(), usedBefore);
}

// Stopped from outside at any moment: the done is the last notification and
// no thread is left.
TEST(ParallelWalk, StopSearchOnAPoolEndsItAtOnce)
{
    TempDir dir;
    TreeMaker(dir, 5).make("", 4);
    const int threadsBefore = threadsOfThisProcess();
    for (int round = 0; round < 6; ++round) {
        SearchRequest request("*", "e", dir.path(), true, false, false);
        ASSERT_EQ(request.prepare(), 1);
        RecordingSink sink;
        std::atomic<int> events{0};
        sink.onEvent = [&](const SinkEvent&) { events.fetch_add(1); };
        SearchWorker worker;
        worker.start(request, sink, 2, nullptr, 4);
        while (events.load() < round * 10 && !worker.hasEnded())
            std::this_thread::yield();
        worker.stopSearch();
        int dones = 0;
        for (const SinkEvent& event : sink.events())
            dones += event.kind == SinkEvent::Done ? 1 : 0;
        EXPECT_EQ(dones, 1);
        EXPECT_EQ(sink.events().back().kind, worker.context().abortFlag.load() ? SinkEvent::Done : SinkEvent::Status);
        EXPECT_EQ(threadsSettledAt(threadsBefore), threadsBefore);
    }
}

} // namespace
} // namespace quorliner
