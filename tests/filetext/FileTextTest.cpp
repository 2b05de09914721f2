// The line index, the background reading and the shown lines of the file
// view, without a window.

#include "filetext/DisplayLine.h"
#include "filetext/FileText.h"
#include "filetext/LineIndex.h"
#include "filetext/TextLines.h"

#include "support/EveryVectorLevel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <random>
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

// Every line start of a text, walked byte by byte as plainly as the line
// rule says it; the starts the fast walks find must be these.
std::vector<std::int64_t> plainLineStarts(const std::string& text)
{
    std::vector<std::int64_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            starts.push_back(static_cast<std::int64_t>(i) + 1);
        } else if (text[i] == '\r') {
            // Past the end when the text ends at the CR.
            starts.push_back(static_cast<std::int64_t>(i) + 2);
            ++i; // the byte a CR swallows
        }
    }
    return starts;
}

// Texts of few, many and clustered line breaks, bare CRs among them, long
// enough to cross many 64-byte blocks, and a few of very long lines.
std::vector<std::string> randomTexts()
{
    std::mt19937 random(19);
    std::vector<std::string> texts{"", "\r", "\r\r", "\r\r\n", "a\r", "\n\r\n\r\r\n"};
    for (int round = 0; round < 300; ++round) {
        std::string text(random() % 700, 'a');
        const unsigned density = 2 + random() % 60;
        for (char& c : text) {
            if (random() % density == 0)
                c = "\r\n\n\r\rb"[random() % 6];
        }
        texts.push_back(text);
    }
    // Lines longer than a search back looks at a time.
    texts.push_back(std::string(9000, 'a') + "\r" + std::string(5000, 'b') + "\r\r");
    texts.push_back("\n" + std::string(10000, 'a'));
    return texts;
}

void checkWalksOf(const std::string& text)
{
    const auto length = static_cast<std::int64_t>(text.size());
    const char* bytes = text.data();
    std::vector<std::int64_t> starts = plainLineStarts(text);
    const auto lineCount = static_cast<std::int64_t>(starts.size()) - 1;
    SCOPED_TRACE(::testing::PrintToString(text));

    const LineIndex index = buildLineIndex(bytes, length, std::nullopt);
    EXPECT_EQ(index.lineCount, lineCount);
    std::vector<std::int64_t> everyTwentieth;
    for (std::size_t line = 0; line < starts.size(); line += kLineIndexStep) {
        if (line == 0 || starts[line] < length)
            everyTwentieth.push_back(starts[line]);
    }
    EXPECT_EQ(index.starts, everyTwentieth);

    for (std::size_t line = 0; line < starts.size(); ++line) {
        const std::int64_t start = starts[line];
        ASSERT_EQ(lineStartOf(index.starts, bytes, length, static_cast<std::int64_t>(line)), std::min(start, length));
        if (line + 1 < starts.size() && starts[line + 1] <= length) {
            ASSERT_EQ(previousLineStart(bytes, starts[line + 1]), start) << "line " << line;
        }
        const std::int64_t end = line + 1 < starts.size() ? starts[line + 1] : length;
        for (std::int64_t offset = start; offset < std::min(end, length); ++offset) {
            // The byte a CR swallowed counts to the line after it.
            const bool swallowed = offset > start && offset + 1 == end && bytes[offset - 1] == '\r'
                                   && offset - 1 == start + lineLengthAt(bytes, length, start);
            ASSERT_EQ(lineStartBefore(bytes, offset), swallowed ? end : start) << "offset " << offset;
        }
    }

    // A growing index, reached only a little way, and the line of a hit
    // further on find the same lines as the finished index.
    LineIndexer indexer(bytes, length, std::nullopt);
    std::vector<std::int64_t> growing;
    indexer.scan(length / 3, growing);
    TextLines lines;
    lines.reset(bytes, length);
    lines.setIndex(&growing, false);
    const std::size_t hitLine = starts.size() * 2 / 3;
    if (starts[hitLine] < length)
        lines.setAnchor(static_cast<std::int64_t>(hitLine), starts[hitLine]);
    for (std::size_t line = starts.size() + 1; line-- > 0;) {
        ASSERT_EQ(lines.lineStart(static_cast<std::int64_t>(line)),
                  lineStartOf(index.starts, bytes, length, static_cast<std::int64_t>(line)))
            << "line " << line;
    }
    indexer.scan(length, growing);
    EXPECT_EQ(growing, index.starts);
    EXPECT_EQ(indexer.lineCount(), lineCount);
}

TEST(LineIndexTest, FastWalksAgreeWithThePlainLineRule)
{
    const std::vector<std::string> texts = randomTexts();
    testing::atEveryVectorLevel([&] {
        for (const std::string& text : texts)
            checkWalksOf(text);
    });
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

// Steps handed over by a read, kept for the test.
struct Steps {
    std::vector<std::unique_ptr<FileTextStep>> all;
    StepHandler handler()
    {
        return [this](std::unique_ptr<FileTextStep> step) { all.push_back(std::move(step)); };
    }
};

std::string textOf(const FileBytes& bytes)
{
    return std::string(bytes.data(), static_cast<std::size_t>(bytes.length()));
}

TEST(FileTextTest, HandsOverTheBytesFirstThenTheIndexInTwentySteps)
{
    const TempDir dir;
    const std::string bytes = numberedLines(500, "\r\n");
    const std::string path = dir.write("big.txt", bytes);
    const std::atomic<bool> abort{false};
    for (const bool copy : {false, true}) {
        FileTextRequest request;
        request.path = path;
        request.copy = copy;
        Steps steps;
        const FileTextResult result = readFileText(request, steps.handler(), abort);

        ASSERT_EQ(result.status, FileTextResult::Status::Loaded);
        ASSERT_EQ(steps.all.size(), 20u);
        const FileBytes& text = *steps.all.front()->bytes;
        EXPECT_EQ(text.mapped(), !copy);
        EXPECT_EQ(textOf(text), bytes);
        EXPECT_EQ(text.data()[text.length()], 0);
        EXPECT_EQ(text.data()[text.length() + 1], 0);
        EXPECT_TRUE(steps.all.front()->starts.empty()) << "the first screen waits for nothing";
        std::vector<std::int64_t> starts;
        unsigned percent = 0;
        for (const auto& step : steps.all) {
            EXPECT_GE(step->percent, percent);
            percent = step->percent;
            starts.insert(starts.end(), step->starts.begin(), step->starts.end());
        }
        EXPECT_EQ(steps.all.front()->percent, 0u);
        EXPECT_LT(percent, 100u);
        starts.insert(starts.end(), result.last.starts.begin(), result.last.starts.end());
        const LineIndex whole = buildLineIndex(bytes.data(), static_cast<std::int64_t>(bytes.size()), std::nullopt);
        EXPECT_EQ(starts, whole.starts);
        EXPECT_EQ(result.last.lineCount, 500);
        EXPECT_TRUE(result.last.comments.empty());
    }
}

TEST(FileTextTest, EmptyMissingAndAbortedReads)
{
    const TempDir dir;
    const std::atomic<bool> keepGoing{false};
    const std::atomic<bool> aborted{true};
    FileTextRequest request;

    request.path = dir.write("empty.txt", "");
    Steps steps;
    FileTextResult result = readFileText(request, steps.handler(), keepGoing);
    EXPECT_EQ(result.status, FileTextResult::Status::Loaded);
    EXPECT_TRUE(steps.all.empty());
    ASSERT_TRUE(result.last.bytes);
    EXPECT_EQ(result.last.bytes->length(), 0);
    EXPECT_EQ(result.last.starts, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(result.last.lineCount, 0);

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
    EXPECT_FALSE(result.last.bytes);
}

TEST(FileTextTest, FindsBlockCommentsStepByStepWhenAsked)
{
    const TempDir dir;
    HighlightSet set;
    set.blockStartList.addTail(std::make_unique<std::string>("/*"));
    set.blockEndList.addTail(std::make_unique<std::string>("*/"));
    set.PrepareLookup();
    // A comment open over most of the file: the steps tell it open as far
    // as the pass has come.
    std::string text = "a /* b\n";
    while (text.size() < 2000)
        text += "still in the comment\n";
    text += "c */ d\n";
    FileTextRequest request;
    request.path = dir.write("c.c", text);
    request.commentSet = &set;
    request.buildIndex = false;
    const std::atomic<bool> abort{false};
    Steps steps;
    const FileTextResult result = readFileText(request, steps.handler(), abort);
    ASSERT_EQ(result.status, FileTextResult::Status::Loaded);
    ASSERT_GE(steps.all.size(), 3u);
    const FileTextStep& middle = *steps.all[steps.all.size() / 2];
    EXPECT_EQ(middle.openComment, 2);
    EXPECT_GT(middle.commentsUpTo, 1000);
    EXPECT_EQ(result.last.comments,
              (std::vector<CommentRange>{{2, static_cast<std::int64_t>(text.find("*/")) + 1}}));
    EXPECT_EQ(result.last.openComment, -1);
    EXPECT_EQ(result.last.commentsUpTo, static_cast<std::int64_t>(text.size()));
    EXPECT_TRUE(result.last.starts.empty());
}

TEST(FileTextTest, AMappedFileTruncatedWhileShownReadsAsZeros)
{
    const TempDir dir;
    const std::string bytes(3 * 65536 + 100, 'x');
    const std::string path = dir.write("shrinks.txt", bytes);
    FileTextRequest request;
    request.path = path;
    request.buildIndex = false;
    const std::atomic<bool> abort{false};
    const FileTextResult result = readFileText(request, {}, abort);
    ASSERT_EQ(result.status, FileTextResult::Status::Loaded);
    const std::shared_ptr<const FileBytes> text = result.last.bytes;
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->mapped());
    EXPECT_EQ(text->data()[70000], 'x');
    ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
    // Without the guard these reads end the process with SIGBUS.
    EXPECT_EQ(text->data()[text->length() - 1], 0);
    EXPECT_EQ(text->data()[150000], 0);
    EXPECT_EQ(text->data()[10], 'x') << "the bytes still in the file stay";
    EXPECT_EQ(lineLengthAt(text->data(), text->length(), 0), text->length()) << "a walk over the lost part ends";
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
        EXPECT_EQ(received->last.lineCount, 2);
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
