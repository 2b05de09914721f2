#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "SearchTestSupport.h"
#include "language/LanguageTable.h"
#include "search/FoundFile.h"
#include "search/SearchRequest.h"
#include "support/OrdinaryUser.h"

namespace quorliner {
namespace {

using testing::runAsOrdinaryUser;
using testing::TempDir;

constexpr std::size_t kChunk = 32768;

struct Found {
    int listed = 0;
    std::unique_ptr<FoundFile> file;
};

Found searchIn(const std::string& path, std::string_view text, bool caseSensitive = true, bool dos = false,
             const std::atomic<int>* abortFlag = nullptr)
{
    const SearchRequest request("*", text, "/", false, caseSensitive, dos);
    Found found;
    found.file = FoundFile::createFileRow("", path);
    found.listed = request.searchFile(*found.file, abortFlag);
    return found;
}

// "line:start-end" of every hit, and "@column" where the column in the
// whole line is not the start column.
std::vector<std::string> places(const FoundFile& file)
{
    std::vector<std::string> result;
    for (int i = 1; i <= file.hitCount(); ++i) {
        const SearchHit hit = *file.hit(i);
        result.push_back(std::to_string(hit.line) + ":" + std::to_string(hit.startColumn) + "-"
                         + std::to_string(hit.endColumn)
                         + (hit.lineColumn != hit.startColumn ? "@" + std::to_string(hit.lineColumn) : ""));
    }
    return result;
}

TEST(TextMatcher, HitsLinesAndColumns)
{
    struct Case {
        const char* name;
        std::string content;
        std::string text;
        bool caseSensitive;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"case ignored, three forms", "x\nFOO foo fOo\n", "Foo", false, {"2:0-3", "2:4-7", "2:8-11"}},
        {"CR LF line ends", "a\r\nb\r\nneedle\r\n", "needle", true, {"3:0-6"}},
        {"LF line ends", "a\nb\nneedle\n", "needle", true, {"3:0-6"}},
        // The byte after a CR is taken with it, so a CR-only line never starts
        // a hit; the line text runs back to the last LF, the line column
        // counts from the line's start.
        {"CR-only line ends", "a\r-needle\r", "needle", true, {"2:3-9@0"}},
        {"text ends at the last byte", "x\nthe end", "end", true, {"2:4-7"}},
        {"overlapping hits", "aaaa", "aa", true, {"1:0-2", "1:1-3", "1:2-4"}},
        {"length one matches every occurrence", "a-a\na", "a", true, {"1:0-1", "1:2-3", "2:0-1"}},
        {"wildcards: star", "xabcd", "ab*d", true, {"1:1-5"}},
        {"wildcards: question mark", "abc ac", "a?c", true, {"1:0-3"}},
        {"never across a line break", "ab\ncd", "ab*cd", true, {}},
        {"the byte after a CR is taken with it", "\rab\r\rab", "ab", true, {"3:5-7@0"}},
        {"first character compared literally", "xab *ab", "*ab", true, {"1:4-7"}},
        {"longer than a window never matches", std::string(600, 'a'), std::string(257, 'a'), true, {}},
        {"a wildcard text may be longer than a window", "xab", "a" + std::string(300, '*'), true, {"1:1-2"}},
        {"a window of 256 matches", std::string(256, 'a') + "\n", std::string(256, 'a'), true, {"1:0-256"}},
        // "*." becomes "*.*", which matches at once: every "*" is a hit of
        // that one byte. Stars before the dot make a pattern like any other.
        {"star dot matches every star", "a*b.c *x\n*", "*.", true, {"1:1-2", "1:6-7", "2:0-1"}},
        {"stars and a dot are a pattern", "a*b.c *x\n*", "**.", true, {"1:1-4"}},
        {"search text of one star gives empty hits", "a*b", "*", true, {"1:1-1"}},
        {"a run of stars is one star, the first still literal", "ab*xb *a-b",
         std::string(9, '*') + "a" + std::string(50000, '*') + "b", true, {"1:2-10", "1:6-10"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Found found = searchIn(dir.write("file", c.content), c.text, c.caseSensitive);
        EXPECT_EQ(places(*found.file), c.expected);
        EXPECT_EQ(found.listed, c.expected.empty() ? 0 : 1);
    }
}

TEST(TextMatcher, LineTextIsTheRawLine)
{
    TempDir dir;
    const Found found = searchIn(dir.write("f", "first\nFOO foo\r\nlast"), "foo", false);
    ASSERT_EQ(found.file->hitCount(), 2);
    EXPECT_EQ(found.file->hitLineText(1), "FOO foo");
    EXPECT_EQ(found.file->hitOffset(2), 10);
    EXPECT_TRUE(found.file->lineCountKnown());
    EXPECT_EQ(found.file->lineCount(), 2);
}

TEST(TextMatcher, LongLineStartsTheTextAt255BytesBeforeTheHit)
{
    TempDir dir;
    const std::string line = std::string(300, 'x') + "needle" + std::string(400, 'y');
    const Found found = searchIn(dir.write("f", "top\n" + line + "\n"), "needle");
    ASSERT_EQ(found.file->hitCount(), 1);
    const SearchHit hit = *found.file->hit(1);
    EXPECT_EQ(hit.startColumn, 255);
    EXPECT_EQ(hit.endColumn, 261);
    EXPECT_EQ(hit.offset, 4 + 300);
    EXPECT_EQ(hit.lineColumn, 300);
    // 255 bytes before, then the window: 256 bytes from the hit.
    EXPECT_EQ(hit.lineText, line.substr(45, 255 + 256));
}

TEST(TextMatcher, NulBytesBeforeTheHitStayInTheLineText)
{
    TempDir dir;
    const std::string content("ab\0cd needle\n", 13);
    const Found found = searchIn(dir.write("f", content), "needle");
    ASSERT_EQ(found.file->hitCount(), 1);
    EXPECT_EQ(found.file->hitLineText(1), std::string_view("ab\0cd needle", 12));
    EXPECT_EQ(found.file->hitStartColumn(1), 6);
}

TEST(TextMatcher, ChunkEdges)
{
    TempDir dir;
    // A CR LF pair split by the edge is one line break.
    Found found = searchIn(dir.write("crlf", std::string(kChunk - 1, 'x') + "\r\nneedle"), "needle");
    EXPECT_EQ(places(*found.file), std::vector<std::string>{"2:0-6"});

    // A text that straddles the edge is found, with its full line text.
    found = searchIn(dir.write("straddle", "\n" + std::string(kChunk - 4, 'x') + "needle\n"), "needle");
    ASSERT_EQ(found.file->hitCount(), 1);
    EXPECT_EQ(found.file->hitOffset(1), static_cast<std::int64_t>(kChunk - 3));
    EXPECT_EQ(found.file->hitLine(1), 2);
}

TEST(TextMatcher, LettersSplitByAChunkEdgeAreLowerCased)
{
    TempDir dir;
    // "ЯБЛОКО" with the two bytes of Я on either side of the edge, and
    // "GRÖSSE" with its Ö there.
    const std::string upperCyrillic = "\xD0\xAF\xD0\x91\xD0\x9B\xD0\x9E\xD0\x9A\xD0\x9E";
    const std::string lowerCyrillic = "\xD1\x8F\xD0\xB1\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE";
    Found found = searchIn(dir.write("ru", std::string(kChunk - 1, 'x') + upperCyrillic), lowerCyrillic, false);
    EXPECT_EQ(places(*found.file), std::vector<std::string>{"1:255-267@32767"});

    found = searchIn(dir.write("de", std::string(kChunk - 3, 'x') + "GR\xC3\x96SSE"), "gr\xC3\xB6\xC3\x9F" "e", false);
    EXPECT_EQ(found.file->hitCount(), 0);  // ß is not SS
    found = searchIn(dir.write("de2", std::string(kChunk - 3, 'x') + "GR\xC3\x96SSE"), "GR\xC3\xB6sse", false);
    EXPECT_EQ(found.file->hitCount(), 1);
}

TEST(TextMatcher, DosTextIsConvertedBeforeComparing)
{
    TempDir dir;
    // Code page 850: 0x84 is ä, 0x8E is Ä, 0x94 is ö.
    const std::string path = dir.write("dos", "Gr\x94\xE1" "e M\x8E" "rz m\x84rz\r\n");
    Found found = searchIn(path, "m\xC3\xA4rz", false, true);
    EXPECT_EQ(places(*found.file), (std::vector<std::string>{"1:6-10", "1:11-15"}));
    // The line text keeps the file's own bytes.
    EXPECT_EQ(found.file->hitLineText(1), "Gr\x94\xE1" "e M\x8E" "rz m\x84rz");

    found = searchIn(path, "m\xC3\xA4rz", true, true);
    EXPECT_EQ(places(*found.file), std::vector<std::string>{"1:11-15"});
    // Without DOS mode the OEM byte is no ä.
    found = searchIn(path, "m\xC3\xA4rz", false, false);
    EXPECT_EQ(found.file->hitCount(), 0);
    // A character that 1252 lacks (Cyrillic zhe) matches no character of
    // converted text; as a "?" it would match any.
    found = searchIn(path, "m\xD0\xB6rz", false, true);
    EXPECT_EQ(found.file->hitCount(), 0);
}

TEST(TextMatcher, EmptySearchTextListsTheFileWithoutOpeningIt)
{
    TempDir dir;
    const Found found = searchIn(dir.file("does-not-exist"), "");
    EXPECT_EQ(found.listed, 1);
    EXPECT_EQ(found.file->hitCount(), 0);
    EXPECT_FALSE(found.file->lineCountKnown());
}

TEST(TextMatcher, UnreadableFilesGetTheReadErrorMarker)
{
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string paths[] = {dir.file("vanished"), fifo, dir.makeDirectory("dir")};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const Found found = searchIn(path, "x");  // a FIFO must not block
        EXPECT_EQ(found.listed, 1);
        ASSERT_EQ(found.file->hitCount(), 1);
        const SearchHit hit = *found.file->hit(1);
        EXPECT_TRUE(hit.isReadError());
        EXPECT_EQ(hit.line, -1);
        EXPECT_EQ(hit.lineText, LookupText(1136, 1243));
        EXPECT_EQ(found.file->hitCountText(), "1");
    }
}

TEST(TextMatcher, UnreadableByPermission)
{
    TempDir dir;
    runAsOrdinaryUser({dir.path()}, [&] {
        const std::string path = dir.write("secret", "needle");
        ::chmod(path.c_str(), 0);
        const Found found = searchIn(path, "needle");
        ASSERT_EQ(found.file->hitCount(), 1);
        EXPECT_TRUE(found.file->hit(1)->isReadError());
    });
}

TEST(TextMatcher, AbortBeforeTheFirstChunkReadsNothing)
{
    TempDir dir;
    const std::atomic<int> abortFlag{1};
    const Found found = searchIn(dir.write("f", "needle"), "needle", true, false, &abortFlag);
    EXPECT_EQ(found.listed, 0);
    EXPECT_FALSE(found.file->lineCountKnown());
}

TEST(TextMatcher, FilesThatReportNoSizeAreReadToTheirEnd)
{
    // Files of /proc have size 0 and content all the same.
    const Found found = searchIn("/proc/self/status", "Name:");
    if (found.file->hitCount() == 1 && found.file->hit(1)->isReadError())
        GTEST_SKIP() << "no /proc here";
    EXPECT_EQ(places(*found.file), std::vector<std::string>{"1:0-5"});
}

// Such files make their content anew for every read that does not go on
// where the last one stopped, so they are read front to back only: a pipe,
// which cannot be read at an offset at all, gives the hits of the same bytes
// in a regular file, long lines, CR LF pairs and hits on the edges of reads
// included.
TEST(TextMatcher, FilesThatReportNoSizeAreReadFrontToBackOnly)
{
    std::string content;
    for (int i = 0; content.size() < (std::size_t{3} << 20); ++i) {
        content += i % 7 == 0 ? std::string(300 + i % 500, 'x') : "line " + std::to_string(i);
        content += i % 3 == 0 ? " Needle needle\r\n" : " needle\n";
        if (i % 11 == 0)
            content.append((kChunk - content.size() % kChunk) - 3, 'y');
    }
    TempDir dir;
    const std::string path = dir.write("regular", content);
    for (const bool caseSensitive : {true, false}) {
        const Found expected = searchIn(path, "needle", caseSensitive);
        ASSERT_GT(expected.file->hitCount(), 1000);

        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::thread writer([&content, fd = ends[1]] {
            for (std::size_t at = 0; at < content.size();) {
                const ssize_t put = ::write(fd, content.data() + at, std::min<std::size_t>(50000, content.size() - at));
                if (put <= 0)
                    break;
                at += static_cast<std::size_t>(put);
            }
            ::close(fd);
        });
        const SearchRequest request("*", "needle", "/", false, caseSensitive, false);
        const auto piped = FoundFile::createFileRow("", "pipe");
        EXPECT_EQ(request.searchOpenedFile(*piped, ends[0], 0, false, nullptr), 1);
        writer.join();
        ::close(ends[0]);
        EXPECT_EQ(places(*piped), places(*expected.file));
        EXPECT_EQ(piped->lineCount(), expected.file->lineCount());
        ASSERT_EQ(piped->hitCount(), expected.file->hitCount());
        for (int i = 1; i <= piped->hitCount(); ++i) {
            ASSERT_EQ(piped->hitOffset(i), expected.file->hitOffset(i));
            ASSERT_EQ(piped->hitLineText(i), expected.file->hitLineText(i));
        }
    }
}

TEST(TextMatcher, OffsetsBeyondFourGigabytes)
{
    TempDir dir;
    const std::string path = dir.write("sparse", "head\n");
    const std::int64_t tail = (std::int64_t{5} << 30) + 123;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string end = "\nthe needle\n";
    const bool written = ::pwrite(fd, end.data(), end.size(), tail) == static_cast<ssize_t>(end.size());
    ::close(fd);
    if (!written)
        GTEST_SKIP() << "no room for a sparse file";

    const Found found = searchIn(path, "needle");
    ASSERT_EQ(found.file->hitCount(), 1);
    EXPECT_EQ(found.file->hitOffset(1), tail + 5);
    EXPECT_EQ(found.file->hitLine(1), 3);
    EXPECT_EQ(found.file->hitStartColumn(1), 4);
    EXPECT_EQ(found.file->hit(1)->lineColumn, 4);
    EXPECT_EQ(found.file->hitLineText(1), "the needle");
    EXPECT_EQ(found.file->lineCount(), 3);
}

} // namespace
} // namespace quorliner
