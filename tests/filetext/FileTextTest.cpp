// The line index, the background reading and the shown lines of the file
// view, without a window.

#include "filetext/DisplayLine.h"
#include "filetext/FileText.h"
#include "filetext/LineIndex.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorliner {
namespace {

using testing::TempDir;

std::string numberedLines(int count, const std::string& lineBreak)
{
    std::string text;
    for (int line = 0; line < count; ++line)
        text += "line " + std::to_string(line) + lineBreak;
    return text;
}

// The text of every line, found through the index.
std::vector<std::string> linesThroughIndex(const std::string& text, const LineIndex& index)
{
    std::vector<std::string> lines;
    const auto length = static_cast<std::int64_t>(text.size());
    for (std::int64_t line = 0; line <= index.lineCount; ++line) {
        const std::int64_t start = lineStartOf(index.starts, text.data(), length, line);
        lines.emplace_back(text.substr(static_cast<std::size_t>(start),
                                       static_cast<std::size_t>(lineLengthAt(text.data(), length, start))));
    }
    return lines;
}

TEST(LineIndexTest, FortyFiveLinesKeepTheStartsOfLinesZeroTwentyAndForty)
{
    const std::string text = numberedLines(45, "\r\n");
    const auto length = static_cast<std::int64_t>(text.size());
    const std::int64_t line20 = static_cast<std::int64_t>(text.find("line 20"));
    const std::int64_t line40 = static_cast<std::int64_t>(text.find("line 40"));
    for (const std::optional<std::int64_t> known : {std::optional<std::int64_t>(45), std::optional<std::int64_t>()}) {
        const LineIndex index = buildLineIndex(text.data(), length, known);
        EXPECT_EQ(index.starts, (std::vector<std::int64_t>{0, line20, line40}));
        EXPECT_EQ(index.lineCount, 45);
        // Line 39 is 19 lines on from the start of line 20.
        EXPECT_EQ(lineStartOf(index.starts, text.data(), length, 39), static_cast<std::int64_t>(text.find("line 39")));
        EXPECT_EQ(lineStartOf(index.starts, text.data(), length, 44), static_cast<std::int64_t>(text.find("line 44")));
        // Past the last line: the end of the text.
        EXPECT_EQ(lineStartOf(index.starts, text.data(), length, 100), length);
    }
}

TEST(LineIndexTest, LfAndCrLfTwinsShowTheSameLines)
{
    const std::string lf = numberedLines(61, "\n") + "tail";
    const std::string crlf = numberedLines(61, "\r\n") + "tail";
    const LineIndex lfIndex = buildLineIndex(lf.data(), static_cast<std::int64_t>(lf.size()), std::nullopt);
    const LineIndex crlfIndex = buildLineIndex(crlf.data(), static_cast<std::int64_t>(crlf.size()), std::nullopt);
    EXPECT_EQ(lfIndex.lineCount, 61);
    EXPECT_EQ(crlfIndex.lineCount, 61);
    const std::vector<std::string> lines = linesThroughIndex(lf, lfIndex);
    EXPECT_EQ(lines, linesThroughIndex(crlf, crlfIndex));
    EXPECT_EQ(lines[60], "line 60");
    EXPECT_EQ(lines[61], "tail");
}

TEST(LineIndexTest, LineBreakRules)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A bare CR takes the byte after it with it, as the search counts it.
    const Case cases[] = {
        {"", {""}},
        {"abc", {"abc"}},
        {"a\nb\n", {"a", "b", ""}},
        {"a\r\nb", {"a", "b"}},
        {"a\rxb\rxc", {"a", "b", "c"}},
        {"\n\n", {"", "", ""}},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        const LineIndex index = buildLineIndex(text.data(), static_cast<std::int64_t>(text.size()), std::nullopt);
        EXPECT_EQ(linesThroughIndex(text, index), c.lines) << "text: " << ::testing::PrintToString(text);
    }
}

TEST(LineIndexTest, AKnownLineCountLimitsTheIndexAndStays)
{
    // The file gained lines since the search counted 25.
    const std::string text = numberedLines(70, "\n");
    const LineIndex index = buildLineIndex(text.data(), static_cast<std::int64_t>(text.size()), 25);
    EXPECT_EQ(index.lineCount, 25);
    ASSERT_EQ(index.starts.size(), 2u);
    // Lines past the index are still found, by skipping further.
    EXPECT_EQ(lineStartOf(index.starts, text.data(), static_cast<std::int64_t>(text.size()), 65),
              static_cast<std::int64_t>(text.find("line 65")));
}

TEST(DisplayLineTest, DosTextIsConvertedForDisplayWithByteColumnsKept)
{
    // "Grüße" in code page 850, then a UTF-8 line for native mode.
    const DisplayLine dos("Gr\x81\xE1" "e\tx", true);
    EXPECT_EQ(dos.text(), u"Grüße x");
    EXPECT_EQ(dos.bytes(), "Gr\xFC\xDF" "e x");
    EXPECT_EQ(dos.lowered(), "gr\xFC\xDF" "e x");

    const DisplayLine native("Gr\xC3\xBC\xC3\x9F" "e", false);
    EXPECT_EQ(native.text(), u"Grüße");
    EXPECT_EQ(native.charAt(2), 2);
    EXPECT_EQ(native.charAt(4), 3) << "a byte column after a two-byte letter";
    EXPECT_EQ(native.charAt(99), 5) << "columns beyond the line end at its length";
    EXPECT_EQ(native.nextColumn(2), 4) << "the caret steps over a whole character";
    EXPECT_EQ(native.previousColumn(4), 2);
}

TEST(FileTextTest, ReadsInTwentyChunksWithProgress)
{
    const TempDir dir;
    const std::string bytes = numberedLines(500, "\r\n");
    const std::string path = dir.write("big.txt", bytes);
    std::vector<unsigned> percents;
    const std::atomic<bool> abort{false};
    FileTextRequest request;
    request.path = path;
    const FileTextResult result = readFileText(request, [&](unsigned percent) { percents.push_back(percent); }, abort);

    ASSERT_EQ(result.status, FileTextResult::Status::Loaded);
    ASSERT_EQ(result.length, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(std::string(result.text.get(), static_cast<std::size_t>(result.length)), bytes);
    EXPECT_EQ(result.text[static_cast<std::size_t>(result.length)], 0);
    // Chunks of size / 20 + 1 bytes: twenty reads, the last one shorter.
    ASSERT_EQ(percents.size(), 20u);
    EXPECT_EQ(percents.front(), 0u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_LT(percents.back(), 100u);
    ASSERT_TRUE(result.index.has_value());
    EXPECT_EQ(result.index->lineCount, 500);
    EXPECT_FALSE(result.commentRanges.has_value());
}

TEST(FileTextTest, EmptyMissingAndAbortedReads)
{
    const TempDir dir;
    const std::atomic<bool> keepGoing{false};
    const std::atomic<bool> aborted{true};
    FileTextRequest request;

    request.path = dir.write("empty.txt", "");
    int progressCalls = 0;
    FileTextResult result = readFileText(request, [&](unsigned) { ++progressCalls; }, keepGoing);
    EXPECT_EQ(result.status, FileTextResult::Status::Loaded);
    EXPECT_EQ(result.length, 0);
    EXPECT_EQ(progressCalls, 0);
    ASSERT_TRUE(result.index.has_value());
    EXPECT_EQ(result.index->lineCount, 0);

    request.path = dir.path() + "/missing.txt";
    EXPECT_EQ(readFileText(request, {}, keepGoing).status, FileTextResult::Status::Failed);
    request.path = dir.path();
    EXPECT_EQ(readFileText(request, {}, keepGoing).status, FileTextResult::Status::Failed);

    // A file replaced by a FIFO since the search: refused, without waiting
    // for a writer that may never come (closing the window would wait too).
    request.path = dir.path() + "/pipe.txt";
    ASSERT_EQ(::mkfifo(request.path.c_str(), 0600), 0);
    auto fifoRead = std::async(std::launch::async, [&] { return readFileText(request, {}, keepGoing).status; });
    if (fifoRead.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the blocked open return so that the test ends.
        const int writer = ::open(request.path.c_str(), O_WRONLY | O_NONBLOCK);
        ADD_FAILURE() << "reading a FIFO waits for a writer";
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_EQ(fifoRead.get(), FileTextResult::Status::Failed);

    request.path = dir.write("some.txt", "some text\n");
    result = readFileText(request, {}, aborted);
    EXPECT_EQ(result.status, FileTextResult::Status::Aborted);
    EXPECT_EQ(result.text, nullptr);
}

TEST(FileTextTest, FindsBlockCommentsWhenAsked)
{
    const TempDir dir;
    HighlightSet set;
    set.blockStartList.addTail(std::make_unique<std::string>("/*"));
    set.blockEndList.addTail(std::make_unique<std::string>("*/"));
    set.PrepareLookup();
    FileTextRequest request;
    request.path = dir.write("c.c", "a /* b\nc */ d\n");
    request.commentSet = &set;
    request.buildIndex = false;
    const std::atomic<bool> abort{false};
    const FileTextResult result = readFileText(request, {}, abort);
    ASSERT_TRUE(result.commentRanges.has_value());
    EXPECT_EQ(*result.commentRanges, (std::vector<CommentRange>{{2, 10}}));
    EXPECT_FALSE(result.index.has_value());
}

TEST(FileTextTest, BackgroundReadHandsOverItsResultOnceAndStopsWhenDestroyed)
{
    const TempDir dir;
    FileTextRequest request;
    request.path = dir.write("a.txt", "one\ntwo\n");

    std::promise<std::unique_ptr<FileTextResult>> handedOver;
    {
        const BackgroundFileText load(request, {}, [&](std::unique_ptr<FileTextResult> result) {
            handedOver.set_value(std::move(result));
        });
        std::future<std::unique_ptr<FileTextResult>> future = handedOver.get_future();
        ASSERT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        const std::unique_ptr<FileTextResult> received = future.get();
        EXPECT_EQ(received->status, FileTextResult::Status::Loaded);
        EXPECT_EQ(received->length, 8);
    }

    // Destroyed at once: the thread is waited for and still reports once,
    // loaded or aborted.
    int calls = 0;
    FileTextResult::Status status = FileTextResult::Status::Failed;
    {
        const BackgroundFileText load(request, {}, [&](std::unique_ptr<FileTextResult> result) {
            status = result->status;
            ++calls;
        });
    }
    EXPECT_EQ(calls, 1);
    EXPECT_NE(status, FileTextResult::Status::Failed);
}

} // namespace
} // namespace quorliner
