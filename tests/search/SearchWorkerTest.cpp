#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "SearchTestSupport.h"
#include "language/LanguageTable.h"
#include "platform/ThreadPriority.h"
#include "search/FoundFile.h"
#include "search/SearchRequest.h"
#include "search/SearchWorker.h"
#include "support/OrdinaryUser.h"

namespace quorliner {
namespace {

using testing::RecordingSink;
using testing::SinkEvent;
using testing::TempDir;

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(SearchWorker, FinishedStatusText)
{
    const std::pair<std::uint64_t, const char*> cases[] = {
        {12340, "Search finished ! (12.3s )"}, {950, "Search finished ! (.9s )"},
        {0, "Search finished ! (.0s )"},       {99, "Search finished ! (.0s )"},
        {1000, "Search finished ! (1.0s )"},   {123456, "Search finished ! (123.4s )"},
    };
    for (const auto& [milliseconds, text] : cases)
        EXPECT_EQ(finishedStatusText(milliseconds), text) << milliseconds;
}

TEST(SearchWorker, CompleteSearchReportsInOrderOnTheWorkerThread)
{
    TempDir dir;
    dir.write("a.txt", "needle");
    dir.makeDirectory("sub");
    dir.write("sub/b.txt", "needle");
    SearchRequest request("*.txt", "needle", dir.path() + "," + dir.path() + "/sub", true, true, false);
    ASSERT_EQ(request.prepare(), 1);

    RecordingSink sink;
    const std::atomic<int> dateFormat{1};
    SearchWorker worker;
    worker.start(request, sink, 2, &dateFormat);
    ASSERT_TRUE(worker.waitForEnd(std::chrono::minutes(1)));
    EXPECT_EQ(worker.stopSearch(), 0);
    EXPECT_EQ(worker.stopSearch(), 0);

    const std::string r = dir.path() + "/";
    std::vector<std::string> lines = sink.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(startsWith(lines.back(), "S Search finished ! (")) << lines.back();
    lines.pop_back();
    const std::vector<std::string> expected = {
        "S " + r, "S " + r + "a.txt", "D " + r, "F " + r + "a.txt",
        "S " + r + "sub", "S " + r + "sub/b.txt", "D " + r + "sub", "F " + r + "sub/b.txt",
        // The second start directory, as the full path of its entry.
        "S " + r + "sub/", "S " + r + "sub/b.txt", "D " + r + "sub/", "F " + r + "sub/b.txt",
        "DONE",
    };
    EXPECT_EQ(lines, expected);
    for (const SinkEvent& event : sink.events())
        EXPECT_NE(event.thread, std::this_thread::get_id());
    EXPECT_NE(sink.files()[0]->lastWriteText().find('/'), std::string::npos);
}

TEST(SearchWorker, EmptyDirectoryEndsWithDoneThenTheFinalText)
{
    TempDir dir;
    SearchRequest request("*", "x", dir.path(), true, true, false);
    ASSERT_EQ(request.prepare(), 1);
    RecordingSink sink;
    SearchWorker worker;
    worker.start(request, sink, 2);
    ASSERT_TRUE(worker.waitForEnd(std::chrono::minutes(1)));
    const std::vector<std::string> lines = sink.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "S " + dir.path() + "/");
    EXPECT_EQ(lines[1], "DONE");
    EXPECT_TRUE(startsWith(lines[2], "S Search finished ! (")) << lines[2];
    EXPECT_EQ(worker.stopSearch(), 0);
}

// The status shows only the latest text: the final one says how many
// directories could not be listed, and names the first, on one thread and
// on several.
TEST(SearchWorker, FinalTextCountsTheDirectoriesThatCouldNotBeListed)
{
    TempDir dir;
    testing::runAsOrdinaryUser({dir.path()}, [&] {
        dir.write("closed/a.txt", "needle");
        dir.write("sub/shut/b.txt", "needle");
        dir.write("sub/c.txt", "needle");
        ::chmod(dir.file("closed").c_str(), 0);
        ::chmod(dir.file("sub/shut").c_str(), 0);
        for (const int threads : {1, 3}) {
            SearchRequest request("*.txt", "needle", dir.path(), true, true, false);
            ASSERT_EQ(request.prepare(), 1);
            RecordingSink sink;
            SearchWorker worker;
            worker.start(request, sink, 2, nullptr, threads);
            ASSERT_TRUE(worker.waitForEnd(std::chrono::minutes(1)));
            const std::vector<std::string> lines = sink.lines();
            ASSERT_FALSE(lines.empty());
            const std::string& last = lines.back();
            EXPECT_TRUE(startsWith(last, "S Search finished ! (")) << last;
            const std::string tail = "s ) Unreadable directories: 2 (" + dir.path() + "/closed)";
            EXPECT_TRUE(last.size() > tail.size() && last.compare(last.size() - tail.size(), tail.size(), tail) == 0)
                << threads << " threads: " << last;
            EXPECT_EQ(sink.files().size(), 1u);
        }
        ::chmod(dir.file("closed").c_str(), 0755);
        ::chmod(dir.file("sub/shut").c_str(), 0755);
    });
}

TEST(SearchWorker, StopSearchOnAWorkerNeverStarted)
{
    SearchWorker worker;
    EXPECT_EQ(worker.stopSearch(), 0);
    EXPECT_TRUE(worker.waitForEnd(std::chrono::milliseconds(0)));
}

// A search of many qualifying files whose sink holds the worker at the first
// file until the abort flag is set, so the abort lands mid-walk every time.
class RunningSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 50; ++i)
            m_dir.write("f" + std::to_string(100 + i) + ".txt", "needle");
        m_dir.makeDirectory("sub");
        m_dir.write("sub/late.txt", "needle");
        m_request = std::make_unique<SearchRequest>("*.txt", "needle", m_dir.path(), true, true, false);
        ASSERT_EQ(m_request->prepare(), 1);
        m_sink.onEvent = [this](const SinkEvent& event) {
            if (event.kind == SinkEvent::File && event.record->isFile() && !m_held.exchange(true)) {
                while (m_worker.context().abortFlag.load() == 0)
                    std::this_thread::yield();
            }
        };
    }

    TempDir m_dir;
    std::unique_ptr<SearchRequest> m_request;
    RecordingSink m_sink;
    std::atomic<bool> m_held{false};
    SearchWorker m_worker;
};

TEST_F(RunningSearch, StopSearchAbortsWaitsAndSendsDone)
{
    m_worker.start(*m_request, m_sink, 2);
    while (!m_held.load())
        std::this_thread::yield();
    EXPECT_EQ(m_worker.stopSearch(), 1);
    EXPECT_TRUE(m_worker.hasEnded());

    const std::deque<SinkEvent>& events = m_sink.events();
    ASSERT_GE(events.size(), 4u);
    // The worker's last word is the aborted text; the done comes after it,
    // from stopSearch on this thread.
    EXPECT_EQ(events.back().kind, SinkEvent::Done);
    EXPECT_EQ(events.back().thread, std::this_thread::get_id());
    const SinkEvent& last = events[events.size() - 2];
    EXPECT_EQ(last.kind, SinkEvent::Status);
    EXPECT_EQ(last.text, LookupText(1136, 1244));
    // Everything up to the held file was delivered, nothing after it.
    EXPECT_EQ(m_sink.files().size(), 1u);
    int dones = 0;
    for (const SinkEvent& event : events)
        dones += event.kind == SinkEvent::Done ? 1 : 0;
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(m_worker.stopSearch(), 0);
}

TEST_F(RunningSearch, AbortFlagSetElsewhereStillGetsOneDone)
{
    m_worker.start(*m_request, m_sink, 2);
    m_worker.context().abortFlag.store(1);
    ASSERT_TRUE(m_worker.waitForEnd(std::chrono::minutes(1)));
    EXPECT_EQ(m_worker.stopSearch(), 1);
    EXPECT_EQ(m_sink.events().back().kind, SinkEvent::Done);
    EXPECT_EQ(m_worker.stopSearch(), 0);
}

TEST_F(RunningSearch, DestroyingARunningWorkerStopsIt)
{
    {
        SearchWorker worker;
        m_sink.onEvent = [&](const SinkEvent& event) {
            if (event.kind == SinkEvent::File && event.record->isFile() && !m_held.exchange(true)) {
                while (worker.context().abortFlag.load() == 0)
                    std::this_thread::yield();
            }
        };
        worker.start(*m_request, m_sink, 2);
    }
    // No done: nobody is left to receive it.
    EXPECT_EQ(m_sink.events().back().text, LookupText(1136, 1244));
}

TEST(SearchWorker, RunsAtThePriorityOfTheSetting)
{
    // Lowering is always allowed; raising may be refused without privileges.
    const std::pair<int, int> cases[] = {{0, -2}, {1, -1}, {-7, -2}};
    for (const auto& [setting, expected] : cases) {
        TempDir dir;
        dir.write("a", "x");
        SearchRequest request("*", "x", dir.path(), true, true, false);
        ASSERT_EQ(request.prepare(), 1);
        RecordingSink sink;
        std::atomic<int> seen{99};
        sink.onEvent = [&](const SinkEvent& event) {
            if (event.kind == SinkEvent::Done)
                seen.store(platform::currentThreadPriority());
        };
        SearchWorker worker;
        worker.start(request, sink, setting);
        ASSERT_TRUE(worker.waitForEnd(std::chrono::minutes(1)));
        EXPECT_EQ(seen.load(), expected) << "Priority " << setting;
    }
}

} // namespace
} // namespace quorliner
