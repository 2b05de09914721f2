// The search of a file opened by the caller, which takes the bytes near a
// chunk's end and the file's end from memory, against the plain procedure:
// with the file's true size, and with sizes that say nothing (files in /proc
// report 0) so that the end must be found by reading.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ReferenceMatcher.h"
#include "SearchTestSupport.h"
#include "search/FoundFile.h"
#include "search/SearchRequest.h"

namespace quorliner {
namespace {

using testing::ReferenceHit;
using testing::ReferenceResult;
using testing::TempDir;

constexpr std::size_t kChunk = 32768;

std::string hitLine(const SearchHit& hit)
{
    return std::to_string(hit.offset) + "/" + std::to_string(hit.line) + "/" + std::to_string(hit.startColumn) + "-"
           + std::to_string(hit.endColumn) + ":" + std::string(hit.lineText) + "\n";
}

std::string hitText(const FoundFile& file)
{
    std::string text;
    for (const SearchHit hit : file.hits())
        text += hitLine(hit);
    return text;
}

std::string hitText(const ReferenceResult& result)
{
    std::string text;
    for (const ReferenceHit& hit : result.hits)
        text += hitLine(hit.view());
    return text;
}

// Lines of letters with the searched texts close to where chunks and the
// file end, so that windows and line texts reach past the chunk in memory.
std::string fileEndingNearAnEdge(std::size_t size, std::mt19937& random)
{
    static const std::string alphabet = "aaabbAB\n\r\n-\xC3\x96\xD0\xAF";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text(size, '-');
    for (char& c : text)
        c = alphabet[pick(random)];
    for (std::size_t back : {1, 2, 3, 5, 200, 255, 256, 257, 300}) {
        if (back + 2 <= size)
            text.replace(size - back, 2, "ab");
    }
    return text;
}

TEST(OpenedFileSearch, SameAsThePlainProcedureWhateverTheSizeSays)
{
    TempDir dir;
    std::mt19937 random(31);
    const std::vector<std::size_t> sizes = {1,          200,          kChunk - 1,       kChunk,     kChunk + 1,
                                            kChunk + 258, kChunk + 259, kChunk + 260, 2 * kChunk + 300};
    const std::vector<std::string> texts = {"ab", "a", "B", "a*b", "\xC3\xB6" "a", std::string(40, 'a')};
    for (const std::size_t size : sizes) {
        const std::string path = dir.write("f" + std::to_string(size), fileEndingNearAnEdge(size, random));
        for (const std::string& text : texts) {
            for (const bool caseSensitive : {false, true}) {
                const SearchRequest request("*", text, dir.path(), false, caseSensitive, false);
                const ReferenceResult expected = testing::referenceSearchFile(path, request);
                for (const std::int64_t sizeHint : {static_cast<std::int64_t>(size), std::int64_t{0}}) {
                    SCOPED_TRACE("size " + std::to_string(size) + " hint " + std::to_string(sizeHint) + " text '"
                                 + text + "'" + (caseSensitive ? " case" : ""));
                    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                    ASSERT_GE(fd, 0);
                    auto file = FoundFile::createFileRow("", path);
                    const int listed = request.searchOpenedFile(*file, fd, sizeHint, false, nullptr);
                    ::close(fd);
                    EXPECT_EQ(listed, expected.listed);
                    EXPECT_EQ(file->lineCountKnown(), expected.lineCountKnown);
                    EXPECT_EQ(file->lineCount(), expected.lineCount);
                    ASSERT_EQ(hitText(*file), hitText(expected));
                }
            }
        }
    }
}

TEST(OpenedFileSearch, WhatCouldNotBeOpenedOrReadIsUnreadable)
{
    TempDir dir;
    const SearchRequest request("*", "x", dir.path(), false, false, false);
    auto unopened = FoundFile::createFileRow("", dir.file("missing"));
    EXPECT_EQ(request.searchOpenedFile(*unopened, -1, 0, false, nullptr), 1);
    ASSERT_EQ(unopened->hitCount(), 1);
    EXPECT_TRUE(unopened->hit(1)->isReadError());

    // A directory that took a file's place opens, and its first read fails.
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto directory = FoundFile::createFileRow("", dir.path());
    EXPECT_EQ(request.searchOpenedFile(*directory, fd, 4096, false, nullptr), 1);
    ::close(fd);
    ASSERT_EQ(directory->hitCount(), 1);
    EXPECT_TRUE(directory->hit(1)->isReadError());

    // An empty search text reads nothing, not even a bad descriptor.
    const SearchRequest listOnly("*", "", dir.path(), false, false, false);
    auto listed = FoundFile::createFileRow("", dir.file("missing"));
    EXPECT_EQ(listOnly.searchOpenedFile(*listed, -1, 0, false, nullptr), 1);
    EXPECT_EQ(listed->hitCount(), 0);
}

} // namespace
} // namespace quorliner
