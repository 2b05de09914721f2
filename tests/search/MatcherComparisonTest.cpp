// The fast matcher against the plain byte-by-byte procedure, on generated
// files that hit the awkward places: line breaks of every kind, NUL bytes,
// long lines, chunk edges, UTF-8 and DOS letters, texts of length 1, 256
// and 257, and wildcards; whole, and split into parts searched on threads
// of their own.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ReferenceMatcher.h"
#include "SearchTestSupport.h"
#include "platform/FileDescriptor.h"
#include "search/FileOnThreads.h"
#include "search/FileParts.h"
#include "search/FoundFile.h"
#include "search/SearchRequest.h"

namespace quorliner {
namespace {

using testing::ReferenceResult;
using testing::TempDir;

constexpr std::size_t kChunk = 32768;

// Bytes drawn from a small alphabet, so that texts of a few letters match
// often, and with the bytes that matter to the scan.
std::string randomText(std::mt19937& random, std::size_t size)
{
    static const std::string alphabet = std::string("aaaabbbAABx*?\r\n\n\r\r\n", 20)
                                        + std::string("\0\xC3\x96\xB6\xD0\xAF\xD1\x8F\x84\x94\x8E\xE2\x82\xAC\xF0\x9F", 16);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text(size, ' ');
    for (char& c : text)
        c = alphabet[pick(random)];
    return text;
}

// Lines of one letter much longer than a window, so that long texts match
// and columns run past 255.
std::string longLines(std::size_t lines, std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < lines; ++i)
        text += std::string(length + i % 7, i % 3 == 0 ? 'A' : 'a') + (i % 2 ? "\r\n" : "\n");
    return text;
}

// Every text placed to end or start at each of the bytes around each chunk
// edge, with CR LF pairs split across it.
std::string chunkEdges(const std::vector<std::string>& texts)
{
    std::string file(3 * kChunk + 500, '-');
    for (std::size_t i = 0; i < file.size(); i += 97)
        file[i] = '\n';
    for (std::size_t edge = kChunk; edge < file.size(); edge += kChunk) {
        std::size_t at = edge - 300 - 11 * (edge / kChunk);
        for (const std::string& text : texts) {
            if (at + text.size() + 1 >= file.size())
                break;
            file.replace(at, text.size(), text);
            at += text.size() + 1 + (at % 5);
        }
        file[edge - 1] = '\r';
        file[edge] = '\n';
    }
    return file;
}

std::string describe(const SearchHit& hit)
{
    return std::to_string(hit.offset) + "/" + std::to_string(hit.line) + "/" + std::to_string(hit.startColumn) + "-"
           + std::to_string(hit.endColumn) + "/" + std::to_string(hit.lineText.size()) + "@"
           + std::to_string(hit.lineColumn);
}

// Takes the hits a record hands on, in order.
class Collector final : public HitSpill {
public:
    explicit Collector(FoundFile& into) : m_into(into) {}
    void spill(FoundFile& file) override { m_into.takeHits(file, 0, 0); }

private:
    FoundFile& m_into;
};

// The file searched in parts of `partSize` bytes, each part on a thread of
// its own, the last one first; with `streaming`, parts keep at most
// `mostKept` hits and the file hands its hits on to `file`'s spill. With
// `takenAsSearched`, the parts are taken while the others are searched;
// with `onThreads`, as a large file named on the command line is searched.
int searchInParts(const std::string& path, const SearchRequest& request, std::int64_t partSize, FoundFile& file,
                  bool streaming, std::int64_t mostKept, bool takenAsSearched, bool onThreads)
{
    platform::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0)
        return -1;
    const bool sparse = status.st_blocks * 512 < status.st_size;
    if (onThreads)
        return searchFileOnThreads(request.matcher(), std::move(fd), status.st_size, sparse, file, nullptr, 3,
                                   streaming, partSize);
    FileParts parts(request.matcher(), std::move(fd), status.st_size, sparse, partSize, nullptr, streaming,
                    mostKept);
    std::vector<std::thread> threads;
    for (std::size_t i = parts.count(); i > 0; --i)
        threads.emplace_back([&parts, i] { parts.search(i - 1, nullptr); });
    int listed = -1;
    if (takenAsSearched) {
        while (!parts.takeSearched(file, nullptr, listed))
            std::this_thread::yield();
    }
    for (std::thread& thread : threads)
        thread.join();
    return takenAsSearched ? listed : parts.finish(file);
}

void expectSame(const std::string& path, const SearchRequest& request, const std::string& label)
{
    const ReferenceResult expected = testing::referenceSearchFile(path, request);
    auto file = FoundFile::createFileRow("", path);
    const int listed = request.searchFile(*file, nullptr);

    SCOPED_TRACE(label + " text '" + request.matchText() + "'" + (request.caseSensitive() ? " case" : " nocase")
                 + (request.oemText() ? " dos" : ""));
    if (!request.matchText().empty()) {
        // Parts start on chunk edges, where CR LF pairs, letters and texts
        // are split.
        // Handing hits on as found, a part with many keeps none and the
        // file is searched on from there: with nothing kept, from the first
        // part with a batch of hits.
        // Taken while the others are searched, the parts taken stop
        // counting against what the parts keep.
        struct Split {
            std::int64_t partSize;
            bool streaming;
            std::int64_t mostKept;
            bool takenAsSearched = false;
            bool onThreads = false;
        };
        for (const Split split :
             {Split{kChunk, false, 0}, Split{2 * kChunk, false, 0}, Split{kChunk, true, FileParts::kMostKept},
              Split{kChunk, true, 0}, Split{kChunk, false, 0, true}, Split{kChunk, true, 512, true},
              Split{kChunk, false, 0, false, true}, Split{kChunk, true, FileParts::kMostKept, false, true}}) {
            const bool streaming = split.streaming;
            const std::string partSize = std::to_string(split.partSize)
                                         + (streaming ? ", keeping " + std::to_string(split.mostKept) : "")
                                         + (split.takenAsSearched ? ", taken as searched" : "")
                                         + (split.onThreads ? ", on three threads" : "");
            auto inParts = FoundFile::createFileRow("", path);
            auto handedOn = FoundFile::createFileRow("", path);
            Collector collector(*handedOn);
            if (streaming)
                inParts->setHitSpill(&collector);
            EXPECT_EQ(searchInParts(path, request, split.partSize, *inParts, streaming, split.mostKept,
                                    split.takenAsSearched, split.onThreads),
                      expected.listed)
                << "parts of " << partSize;
            EXPECT_EQ(inParts->lineCount(), expected.lineCount) << "parts of " << partSize;
            if (streaming) {
                inParts->setHitSpill(nullptr);
                handedOn->takeHits(*inParts, 0, 0);
                inParts = std::move(handedOn);
            }
            ASSERT_EQ(inParts->hitCount(), static_cast<int>(expected.hits.size())) << "parts of " << partSize;
            for (int i = 1; i <= inParts->hitCount(); ++i) {
                const SearchHit want = expected.hits[static_cast<std::size_t>(i - 1)].view();
                ASSERT_EQ(describe(*inParts->hit(i)), describe(want)) << "hit " << i << ", parts of " << partSize;
                ASSERT_EQ(inParts->hit(i)->lineText, want.lineText) << "hit " << i << ", parts of " << partSize;
            }
        }
    }
    EXPECT_EQ(listed, expected.listed);
    EXPECT_EQ(file->lineCountKnown(), expected.lineCountKnown);
    EXPECT_EQ(file->lineCount(), expected.lineCount);
    ASSERT_EQ(file->hitCount(), static_cast<int>(expected.hits.size()));
    for (int i = 1; i <= file->hitCount(); ++i) {
        const SearchHit got = *file->hit(i);
        const SearchHit want = expected.hits[static_cast<std::size_t>(i - 1)].view();
        ASSERT_EQ(describe(got), describe(want)) << "hit " << i;
        ASSERT_EQ(got.lineText, want.lineText) << "hit " << i;
    }
}

const std::vector<std::string>& searchTexts()
{
    static const std::vector<std::string> texts = {
        "a", "b", "x", "ab", "aB", "ba", "aab", "abab", "a\r", "\na",
        "a*b", "a?b", "?a", "*a", "*", "*.", "a*", "b*a?a",
        "\xC3\xB6", "\xC3\x96", "\xD1\x8F", "\xD0\xAF" "a", "\x96", "\xC3\xA4" "b",
        std::string(256, 'a'), std::string(257, 'a'), std::string(255, 'a') + "*",
    };
    return texts;
}

class MatcherComparison : public ::testing::Test {
protected:
    void compareAll(const std::string& path, const std::string& label)
    {
        for (const std::string& text : searchTexts()) {
            for (int mode = 0; mode < 4; ++mode) {
                const bool caseSensitive = (mode & 1) != 0;
                const bool dos = (mode & 2) != 0;
                const SearchRequest request("*", text, m_dir.path(), false, caseSensitive, dos);
                expectSame(path, request, label);
                if (HasFatalFailure())
                    return;
            }
        }
    }

    TempDir m_dir;
};

TEST_F(MatcherComparison, RandomBytesOverSeveralChunks)
{
    std::mt19937 random(20261222);
    for (int round = 0; round < 4; ++round) {
        const std::size_t size = round == 0 ? 1000 : 2 * kChunk + 4000 * static_cast<std::size_t>(round);
        const std::string path = m_dir.write("random" + std::to_string(round), randomText(random, size));
        compareAll(path, "random " + std::to_string(round));
    }
}

TEST_F(MatcherComparison, LongLinesAndLongTexts)
{
    compareAll(m_dir.write("long", longLines(120, 290)), "long lines");
    // One line over several chunks: its columns run far past any line text.
    std::string line(3 * kChunk + 700, '-');
    for (std::size_t at = 200; at + 2 < line.size(); at += 1999)
        line.replace(at, 2, "ab");
    compareAll(m_dir.write("one line", "top\r\n" + line + "\nend ab"), "one line");
}

TEST_F(MatcherComparison, TextsAcrossChunkEdges)
{
    std::vector<std::string> placed = {"ab", "AB", "aab", "a\r\nb", "\xC3\x96" "b", "\xD0\xAF" "a", "\x8E" "b",
                                       std::string(256, 'a'), "a\0b"};
    placed[8].assign("a\0b", 3);
    compareAll(m_dir.write("edges", chunkEdges(placed)), "chunk edges");
}

TEST_F(MatcherComparison, EveryOffsetOfATextAroundTheFirstChunkEdge)
{
    // One file per place, so that the window, the CR LF pair and the letter
    // split by the edge take every position.
    for (std::size_t shift = 0; shift < 8; ++shift) {
        std::string file(2 * kChunk + 300, '-');
        const std::size_t at = kChunk - 4 + shift;
        file.replace(at - 1, 6, "\r\n\xD0\xAF" "ab");
        file.replace(kChunk - 260 + shift, 4, "\xC3\x96" "ab");
        // A CR just before, on or after the second edge, with a candidate
        // right behind it.
        file.replace(2 * kChunk - 5 + shift, 4, "\rab\r");
        compareAll(m_dir.write("shift" + std::to_string(shift), file), "shift " + std::to_string(shift));
    }
}

TEST_F(MatcherComparison, ManyHitsWithLineBreaksAtThePartEdges)
{
    // A hit on every line, so that parts hand on batches of them; at the
    // part edges a CR LF pair split by the edge, a CR that takes the byte
    // after the edge, and two CRs, the second taken, before a hit on it.
    std::string file;
    while (file.size() < 4 * kChunk + 100)
        file += file.size() / 7 % 3 == 0 ? "a\r\n" : "ba\n";
    file.replace(kChunk - 1, 2, "\r\n");
    file.replace(2 * kChunk - 1, 2, "\ra");
    file.replace(3 * kChunk - 2, 3, "\r\ra");
    const std::string path = m_dir.write("many hits", file);
    for (const std::string text : {"a", "ba", "*a"}) {
        for (const bool caseSensitive : {false, true}) {
            expectSame(path, SearchRequest("*", text, m_dir.path(), false, caseSensitive, false), "many hits");
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(MatcherComparison, SparseFileWithHoles)
{
    // Data, a hole of several chunks, data again: the hole is not read but
    // must count as what it reads as (NUL bytes).
    std::mt19937 random(7);
    const std::string path = m_dir.write("sparse", randomText(random, kChunk + 1000) + "\r");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string tail = "ab\r\n" + randomText(random, 3000);
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), 40 * kChunk + 17), static_cast<ssize_t>(tail.size()));
    ::close(fd);
    compareAll(path, "sparse");
}

TEST_F(MatcherComparison, EmptyAndTinyFiles)
{
    compareAll(m_dir.write("empty", ""), "empty");
    compareAll(m_dir.write("one", "a"), "one byte");
    compareAll(m_dir.write("cr", "\r"), "cr");
    compareAll(m_dir.write("exact", std::string(kChunk - 1, '-') + "a"), "exact chunk");
}

} // namespace
} // namespace quorliner
