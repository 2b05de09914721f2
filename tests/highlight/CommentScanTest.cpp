// The block-comment pre-pass over a whole text.

#include "highlight/CommentScan.h"

#include "highlight/HighlightSet.h"

#include <gtest/gtest.h>

#include <string>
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

} // namespace
} // namespace quorliner
