/*
 * Checks that hits added to a FoundFile come back unchanged while their line texts share bytes,
 * and that HitBudget follows the memory they take. The tests write hits as plain values, add them
 * through fileWith and compare both sides as described strings; sharing is checked separately, by
 * comparing text pointers. Moves between records go through takeHits, whole or in batches, with
 * shifts of line and column. The budget's count is not tied to one record or budget object, so the
 * memory tests measure against the value read at their start.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/FoundFile.h"
#include "search/HitBudget.h"
#include "search/HitStore.h"
#include "search/PodBuffer.h"

namespace quorliner {
namespace {

// Owns its text, so expected hits stay valid whatever happens to the records under test.
struct Hit {
    std::string text;
    std::int64_t offset;
    // startColumn and endColumn are positions in the stored text, lineColumn is the position in
    // the whole line. They differ once a long line has been cut.
    int startColumn;
    int endColumn;
    std::int64_t line;
    std::int64_t lineColumn;
};

std::string describe(const SearchHit& hit)
{
    return std::to_string(hit.offset) + "/" + std::to_string(hit.line) + "/" + std::to_string(hit.startColumn) + "-"
           + std::to_string(hit.endColumn) + "@" + std::to_string(hit.lineColumn) + " [" + std::string(hit.lineText)
           + "]";
}

std::string describe(const Hit& hit)
{
    // The temporary SearchHit refers to hit.text, which outlives the call.
    return describe(SearchHit{hit.text, hit.offset, hit.startColumn, hit.endColumn, hit.line, hit.lineColumn});
}

std::unique_ptr<FoundFile> fileWith(const std::vector<Hit>& hits, std::shared_ptr<HitBudget> budget = nullptr)
{
    auto file = FoundFile::createFileRow("/d", "f");
    // The budget is attached before the first hit, so that it counts the store from its first
    // byte.
    file->setHitBudget(std::move(budget));
    for (const Hit& hit : hits)
        file->addHit(hit.offset, hit.startColumn, hit.endColumn, hit.text, hit.line, hit.lineColumn);
    return file;
}

std::vector<std::string> described(const FoundFile& file)
{
    std::vector<std::string> hits;
    for (const SearchHit hit : file.hits())
        hits.push_back(describe(hit));
    return hits;
}

std::vector<std::string> described(const std::vector<Hit>& hits)
{
    std::vector<std::string> out;
    for (const Hit& hit : hits)
        out.push_back(describe(hit));
    return out;
}

// The line texts of a long line as the matcher cuts them: at most 255
// bytes before the hit, 256 from it.
Hit cutHit(const std::string& line, std::int64_t lineStart, std::int64_t column, int length, std::int64_t number)
{
    // A hit at column 400 of a long line gives a text from column 145 up to 656, with the hit at
    // 255 in it. At column 10 nothing is cut in front and the hit stays at 10.
    const std::int64_t from = std::max<std::int64_t>(0, column - 255);
    const std::int64_t to = std::min<std::int64_t>(static_cast<std::int64_t>(line.size()), column + 256);
    const int start = static_cast<int>(column - from);
    return {line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)), lineStart + column, start,
            start + length, number, column};
}

// Each sequence comes back as added, and hits whose texts are bytes of one
// another share them: `shared[i]` says where hit i + 1's text starts in the
// text of the hit before (-1: apart).
TEST(HitStore, HitsComeBackAsAddedAndShareTheirLineTexts)
{
    std::string longLine;
    for (int i = 0; i < 120; ++i)
        longLine += "word" + std::to_string(i) + " needle ";
    // Searching from 300 puts both hits more than 255 bytes into the line, so both texts are cut
    // in front. The hits lie at 305 and 319, their texts begin at 50 and 64, and the second
    // therefore starts 14 bytes into the first.
    const std::int64_t first = static_cast<std::int64_t>(longLine.find("needle", 300));
    const std::int64_t second = static_cast<std::int64_t>(longLine.find("needle", first + 1));
    // Line number and columns still fit a continuation, but the first byte differs. Sharing on the
    // numbers alone would give this hit the wrong text.
    Hit claimsSameLine = cutHit(longLine, 0, second, 6, 1);
    claimsSameLine.text[0] = '#';
    const std::string wideText(3000, 'w');
    struct Case {
        const char* what;
        std::vector<Hit> hits;
        // One entry for each neighbouring pair, so one fewer than there are hits.
        std::vector<std::int64_t> shared;
    } cases[] = {
        {"several hits in one short line",
         {{"a needle, a needle", 10, 2, 8, 1, 2}, {"a needle, a needle", 20, 12, 18, 1, 12}},
         {0}},
        {"the same text in different lines",
         {{"needle", 0, 0, 6, 1, 0}, {"needle", 7, 0, 6, 2, 0}, {"needle", 14, 0, 6, 3, 0}},
         {0, 0}},
        {"different lines", {{"one needle", 4, 4, 10, 1, 4}, {"two needles", 15, 4, 10, 2, 4}}, {-1}},
        {"a long line cut around each hit",
         {cutHit(longLine, 50, first, 6, 4), cutHit(longLine, 50, second, 6, 4)},
         {second - first}},
        {"a text that only claims to go on from the one before",
         {cutHit(longLine, 0, first, 6, 1), claimsSameLine},
         {-1}},
        {"empty texts and hits at column 0", {{"x", 0, 0, 1, 1, 0}, {"", 2, 0, 0, 2, 0}, {"", 3, 0, 0, 3, 0}}, {-1, 0}},
        {"numbers beyond a record's fields",
         {{"lead", std::int64_t{1} << 40, 3, 4, std::int64_t{5} << 30, std::int64_t{6} << 30},
          {wideText, 5, 1023, 1023 + 300, 7, 2000},
          {"lead", 9, 8, 9, 8, 2}},
         {-1, -1}},
        {"a read-error marker after a hit", {{"x", 0, 0, 1, 1, 0}, {"Read error", -1, -1, -1, -1, -1}}, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = fileWith(c.hits);
        // The contents must be right before the pointers are looked at; the assertion also makes
        // sure that the hits read below exist.
        ASSERT_EQ(described(*file), described(c.hits));
        for (std::size_t i = 0; i < c.shared.size(); ++i) {
            // Hits are numbered from 1: shared[0] is about hit(1) and hit(2).
            const SearchHit before = *file->hit(static_cast<int>(i) + 1);
            const SearchHit after = *file->hit(static_cast<int>(i) + 2);
            if (c.shared[i] >= 0)
                EXPECT_EQ(after.lineText.data(), before.lineText.data() + c.shared[i]) << "hit " << i + 2;
            else
                EXPECT_NE(after.lineText.data(), before.lineText.data()) << "hit " << i + 2;
        }
    }
}

TEST(HitStore, ReadErrorMarkerAndHitsOutsideTheRecord)
{
    auto file = FoundFile::createFileRow("/d", "f");
    file->addReadErrorHit();
    ASSERT_EQ(file->hitCount(), 1);
    EXPECT_TRUE(file->hit(1)->isReadError());
    EXPECT_EQ(file->hit(1)->lineColumn, -1);
    EXPECT_FALSE(file->hitLineText(1).empty());
    // With one hit, 0 and 2 lie just outside the valid numbers. Such a number yields an empty
    // optional, an empty text or 0, not a failure.
    for (const int outside : {0, 2, -1}) {
        EXPECT_FALSE(file->hit(outside).has_value()) << outside;
        EXPECT_EQ(file->hitLineText(outside), "") << outside;
        EXPECT_EQ(file->hitOffset(outside), 0) << outside;
        EXPECT_EQ(file->hitLine(outside), 0) << outside;
    }
}

// A part's hits move renumbered (its first line's columns shifted), all at
// once or in batches, and the part gives back its memory once empty.
TEST(HitStore, TakenHitsAreRenumberedWholeOrInBatches)
{
    const std::vector<Hit> partHits = {
        {"needle needle", 100, 0, 6, 1, 0},
        {"needle needle", 107, 7, 13, 1, 7},
        {"a needle", 116, 2, 8, 2, 2},
        {"needle", 130, 0, 6, 4, 0},
    };
    const std::vector<Hit> shifted = {
        {"needle needle", 100, 0, 6, 11, 30},
        {"needle needle", 107, 7, 13, 11, 37},
        {"a needle", 116, 2, 8, 12, 2},
        {"needle", 130, 0, 6, 14, 0},
    };
    // A hit already in the target must stay in front, unchanged by the shift.
    const std::vector<Hit> before = {{"front", 3, 1, 2, 1, 1}};
    // -1 takes everything at once; 4 is exactly the number of hits and 9 is more than there are.
    for (const int batch : {-1, 1, 2, 3, 4, 9}) {
        SCOPED_TRACE("batch " + std::to_string(batch));
        for (const bool empty : {true, false}) {
            const auto part = fileWith(partHits);
            const auto file = fileWith(empty ? std::vector<Hit>{} : before);
            while (part->hitCount() > 0) {
                const int left = part->hitCount();
                file->takeHits(*part, 10, 30, batch);
                ASSERT_EQ(part->hitCount(), batch < 0 || batch >= left ? 0 : left - batch);
            }
            EXPECT_EQ(part->hits().bytes(), 0);
            std::vector<Hit> expected = empty ? std::vector<Hit>{} : before;
            expected.insert(expected.end(), shifted.begin(), shifted.end());
            EXPECT_EQ(described(*file), described(expected));
        }
    }
    // Without a shift, into an empty record: the part's store itself.
    const auto part = fileWith(partHits);
    // Remembers where the text lies: the same address after the move shows that the bytes were
    // handed over and not copied.
    const char* text = part->hitLineText(1).data();
    const auto file = fileWith({});
    file->takeHits(*part, 0, 0);
    EXPECT_EQ(file->hitLineText(1).data(), text);
    EXPECT_EQ(described(*file), described(partHits));
}

// Records and texts past the size from which their blocks are mapped keep
// every hit through their growth, a move and their release.
TEST(HitStore, LargeStoresKeepEveryHit)
{
    const std::int64_t usedBefore = HitBudget::used();
    auto budget = std::make_shared<HitBudget>(std::int64_t{1} << 40, nullptr);
    std::vector<Hit> hits;
    // Three times as many records as fit below the mapping size, so the record block has to pass
    // that size while it grows.
    const int count = 3 * static_cast<int>(podbuffer::kMappedFrom / HitStore::kRecordBytes);
    // The number in each line makes the texts differ, so the text block grows along with the
    // records.
    for (int i = 0; i < count; ++i)
        hits.push_back({"line " + std::to_string(i) + " with its needle", 40 * i + 7, 7, 13, i + 1, 7});
    const auto file = fileWith(hits, budget);
    ASSERT_EQ(described(*file), described(hits));
    const auto into = fileWith({{"first", 0, 0, 1, 1, 0}}, budget);
    // The first call moves half of the hits behind one already there; the second has no batch size
    // and takes the rest.
    into->takeHits(*file, 0, 0, count / 2);
    into->takeHits(*file, 0, 0);
    hits.insert(hits.begin(), Hit{"first", 0, 0, 1, 1, 0});
    EXPECT_EQ(described(*into), described(hits));
    // Only the target's bytes may still be counted, so the emptied source must have returned its
    // own.
    EXPECT_EQ(HitBudget::used() - usedBefore, into->hits().bytes());
    into->clearHits();
    EXPECT_EQ(HitBudget::used(), usedBefore);
}

// The budget counts what the records really hold and gets all of it back:
// after clearing, moving hits between records, and freeing them.
TEST(HitStore, BudgetCountsTheStoreAndGetsItBack)
{
    const std::int64_t usedBefore = HitBudget::used();
    auto budget = std::make_shared<HitBudget>(std::int64_t{1} << 40, nullptr);
    {
        // One hit takes its record and its text, each a block of the heap.
        const auto one = fileWith({{"int main(void)", 40, 4, 8, 3, 4}}, budget);
        // The text "int main(void)" has 14 bytes. The sum is made of block sizes, not of the bare
        // lengths, because the budget counts what the heap really hands out.
        EXPECT_EQ(one->hits().bytes(),
                  HitBudget::bytesOfBlock(HitStore::kRecordBytes) + HitBudget::bytesOfBlock(14));
        EXPECT_EQ(HitBudget::used() - usedBefore, one->hits().bytes());
        EXPECT_LT(one->hits().bytes(), 100);

        std::vector<Hit> many;
        for (int i = 0; i < 10000; ++i)
            many.push_back({"the same short line of text", i, 4, 5, 1 + i / 4, 4});
        const auto file = fileWith(many, budget);
        // A record each and the text once, and a growth's slack at most.
        EXPECT_LE(file->hits().bytes(), 10000 * static_cast<std::int64_t>(HitStore::kRecordBytes) * 3 / 2 + 200);
        EXPECT_EQ(HitBudget::used() - usedBefore, one->hits().bytes() + file->hits().bytes());

        const auto into = fileWith({}, budget);
        // The hits move in two steps, 1,234 and then the remaining 8,766. The line shift in the
        // second step must not upset the accounting.
        into->takeHits(*file, 0, 0, 1234);
        into->takeHits(*file, 5, 0);
        EXPECT_EQ(file->hitCount(), 0);
        EXPECT_EQ(into->hitCount(), 10000);
        // The source record still exists here but must no longer count for anything.
        EXPECT_EQ(HitBudget::used() - usedBefore, one->hits().bytes() + into->hits().bytes());

        // Cleared and filled again.
        into->clearHits();
        EXPECT_EQ(into->hitCount(), 0);
        EXPECT_EQ(HitBudget::used() - usedBefore, one->hits().bytes());
        // No line column is passed here, and the hit comes back with 0.
        into->addHit(1, 0, 1, "again", 1);
        EXPECT_EQ(described(*into), described(std::vector<Hit>{{"again", 1, 0, 1, 1, 0}}));
    }
    // The records have been destroyed at the end of the block above, so whatever they still held
    // must be returned by now.
    EXPECT_EQ(HitBudget::used(), usedBefore);
}

} // namespace
} // namespace quorliner
