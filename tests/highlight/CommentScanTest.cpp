// The block-comment pre-pass over a whole text.

#include "highlight/CommentScan.h"

#include "highlight/HighlightSet.h"
#include "support/EveryVectorLevel.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quorliner {
namespace {

struct ScanCase {
    const char* name;
    std::string text;
    std::vector<CommentRange> expected;
};

std::vector<CommentRange> scan(const HighlightSet& set, const std::string& text)
{
    return ComputeCommentRanges(set, text.data(), static_cast<std::int64_t>(text.size()));
}

TEST(ComputeCommentRanges, blockCommentsOfACLikeSet)
{
    HighlightDefinitions definitions;
    definitions.loadFromBytes("{\r\nstring=\",'\r\nstartkom=/*\r\nendekom=*/\r\nzeilenkom=//\r\n");
    const HighlightSet& set = *definitions.at(1);

    const ScanCase cases[] = {
        {"oneLine", "a /* b */ c", {{2, 8}}},
        {"threeLinesLater", "x /* a\r\nb\r\nc\r\n */y", {{2, 16}}},
        {"twoComments", "/**/ /* */", {{0, 3}, {5, 9}}},
        {"neverClosed", "a /* b\r\nc", {}},
        {"closedOnceOnly", "/* a */ b */", {{0, 6}}},
        {"endWithoutStart", "a */ b", {}},
        {"startInsideString", "s = \"/*\"; t = '/*'; /* c */", {{20, 26}}},
        {"otherDelimiterInsideString", "\"it's /* \" /* c */", {{11, 17}}},
        {"stringEndsAtLineEnd", "\"open\r\n/* c */", {{7, 13}}},
        {"stringEndsAtBareLineFeed", "'open\n/* c */", {{6, 12}}},
        {"afterLineComment", "// see /* here\r\ncode */ x", {{7, 22}}},
        {"stringInsideComment", "/* \" */ x \"/*\"", {{0, 6}}},
        // A marker is used up once it matched: "/*/" opens but does not close.
        {"startAndEndShareACharacter", "/*/ a */", {{0, 7}}},
        {"endFollowedByStart", "/* a */* b */", {{0, 6}}},
        {"empty", "", {}},
    };
    for (const ScanCase& c : cases)
        EXPECT_EQ(scan(set, c.text), c.expected) << c.name;

    EXPECT_TRUE(ComputeCommentRanges(set, nullptr, 10).empty());
    EXPECT_TRUE(ComputeCommentRanges(set, "/* */", -1).empty());
}

TEST(ComputeCommentRanges, anyEndClosesAnyStart)
{
    HighlightDefinitions definitions;
    definitions.loadFromBytes("{\r\nstring='\r\nstartkom={,(*\r\nendekom=},*)\r\n");
    const HighlightSet& set = *definitions.at(1);
    EXPECT_EQ(scan(set, "{ a *) (* b } 'x{' c"), (std::vector<CommentRange>{{0, 5}, {7, 12}}));
}

TEST(ComputeCommentRanges, markersOfASetThatIgnoresCaseMatchOnlyLowerCase)
{
    HighlightDefinitions definitions;
    definitions.loadFromBytes("{\r\nstartkom=BEGIN\r\nendekom=END\r\n");
    const HighlightSet& set = *definitions.at(1);
    EXPECT_TRUE(scan(set, "BEGIN x END").empty());
    EXPECT_EQ(scan(set, "begin x end"), (std::vector<CommentRange>{{0, 10}}));
}

TEST(ComputeCommentRanges, overlongStringDelimitersAreNotUsed)
{
    const std::string longDelimiter(52, 'q');
    const std::string fitting(51, 'q');
    HighlightDefinitions definitions;
    definitions.loadFromBytes("{\r\nstring=" + longDelimiter + "\r\nstartkom=/*\r\nendekom=*/\r\n{\r\nstring=" +
                              fitting + "\r\nstartkom=/*\r\nendekom=*/\r\n");
    const std::string text = longDelimiter + " /* */ " + longDelimiter;
    EXPECT_EQ(scan(*definitions.at(1), text), (std::vector<CommentRange>{{53, 57}}));
    EXPECT_TRUE(scan(*definitions.at(2), text).empty()) << "the fitting delimiter hides the comment";
}

// The pass one byte at a time, as plainly as it can be written: what the
// scanner's jumps between markers must agree with.
std::vector<CommentRange> plainCommentRanges(const HighlightSet& set, const std::string& text)
{
    std::array<int, 256> classOf{};
    for (const std::string& delimiter : set.stringDelimiters)
        classOf[static_cast<unsigned char>(delimiter.front())] = 1;
    for (const std::string& start : set.blockStarts)
        classOf[static_cast<unsigned char>(start.front())] = 2;
    for (const std::string& end : set.blockEnds)
        classOf[static_cast<unsigned char>(end.front())] = 3;
    std::vector<CommentRange> ranges;
    const std::string* open = nullptr;
    bool inComment = false;
    std::size_t commentStart = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view here = std::string_view(text).substr(i);
        const bool lineBreak = text[i] == '\r' || text[i] == '\n';
        const int c = open != nullptr && lineBreak ? 4 : classOf[static_cast<unsigned char>(text[i])];
        std::size_t step = 1;
        if ((c == 1 || c == 4) && !inComment) {
            for (const std::string& delimiter : set.stringDelimiters) {
                if (here.starts_with(delimiter) && (open == nullptr || delimiter == *open)) {
                    open = open == nullptr ? &delimiter : nullptr;
                    step = delimiter.size();
                    break;
                }
            }
        } else if (open == nullptr && inComment && c == 3) {
            for (const std::string& end : set.blockEnds) {
                if (here.starts_with(end)) {
                    step = end.size();
                    ranges.push_back({static_cast<std::int64_t>(commentStart), static_cast<std::int64_t>(i + step - 1)});
                    inComment = false;
                    break;
                }
            }
        } else if (open == nullptr && !inComment && c == 2) {
            for (const std::string& start : set.blockStarts) {
                if (here.starts_with(start)) {
                    inComment = true;
                    commentStart = i;
                    step = start.size();
                    break;
                }
            }
        }
        if (c == 4)
            open = nullptr;
        i += step;
    }
    return ranges;
}

void checkScansOf(const HighlightSet& rules, const std::string& alphabet, std::mt19937& random)
{
    for (int round = 0; round < 400; ++round) {
        std::string text(random() % 600, 'x');
        // Sparse markers, so that the jumps cross whole blocks.
        for (char& c : text) {
            if (random() % 8 == 0)
                c = alphabet[random() % alphabet.size()];
        }
        const std::vector<CommentRange> expected = plainCommentRanges(rules, text);
        EXPECT_EQ(scan(rules, text), expected) << ::testing::PrintToString(text);
        CommentScanner scanner(rules, text.data(), static_cast<std::int64_t>(text.size()));
        std::vector<CommentRange> stepwise;
        while (!scanner.done()) {
            scanner.scan(scanner.position() + 1 + static_cast<std::int64_t>(random() % 100), stepwise);
            ASSERT_LE(scanner.openComment(), scanner.position());
        }
        EXPECT_EQ(stepwise, expected) << ::testing::PrintToString(text);
    }
}

TEST(CommentScanner, AgreesWithThePlainPassInOneGoAndInSteps)
{
    HighlightDefinitions definitions;
    // Few markers (looked for 64 bytes at a time) and many (byte by byte).
    definitions.loadFromBytes("{\r\nstring=\",'\r\nstartkom=/*\r\nendekom=*/\r\n"
                              "{\r\nstring=\",',`\r\nstartkom=(*,{,/*,<!--\r\nendekom=*),},*/,-->\r\n");
    const std::string alphabet = "ab /*\"'`(){}<!-->\r\n";
    testing::atEveryVectorLevel([&] {
        std::mt19937 random(15);
        for (int set = 1; set <= 2; ++set)
            checkScansOf(*definitions.at(set), alphabet, random);
    });
}

} // namespace
} // namespace quorliner
