// The tokenizer on single lines: which class each token gets and where it
// ends. Multi-line behaviour (block comments) is in the golden files.

#include "HighlightTestSupport.h"

#include "filetext/DisplayLine.h"
#include "highlight/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>

namespace quorliner {
namespace {

using test::describeTokens;

constexpr const char* kRules =
    "{ words in any case\r\n"
    "muster=*.any\r\n"
    "woerter=If,int,integer,x,return,REM\r\n"
    "operator=+-*/=;(),<>\r\n"
    "string=\",',<<\r\n"
    "startkom=/*\r\n"
    "endekom=*/\r\n"
    "zeilenkom=//,REM\r\n"
    "zeichenkom=#\r\n"
    "{ words as written\r\n"
    "muster=*.exact\r\n"
    "casesensitive=1\r\n"
    "woerter=If,x\r\n"
    "operator=+\r\n"
    "zeichenkom=--\r\n";

class TokenizerTest : public ::testing::Test {
protected:
    void SetUp() override { m_definitions.loadFromBytes(kRules); }

    std::string tokens(int set, const std::string& raw) const
    {
        const DisplayLine line(raw, false);
        return describeTokens(line.bytes(), tokenizeLine(*m_definitions.at(set), line.bytes(), line.lowered(), 0, {}));
    }

    HighlightDefinitions m_definitions;
};

TEST_F(TokenizerTest, linesInASetThatIgnoresCase)
{
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"IF if If iF", R"~(key"IF" txt" " key"if" txt" " key"If" txt" " key"iF")~"},
        // Prefix words: the longer word wins only where it is whole.
        {"integer x", R"~(key"integer" txt" " key"x")~"},
        {"int x", R"~(key"int" txt" " key"x")~"},
        {"integer1 intx int;int", R"~(txt"integer1" txt" " txt"intx" txt" " key"int" op";" key"int")~"},
        {"x1 x (x) xx", R"~(txt"x1" txt" " key"x" txt" " op"(" key"x" op")" txt" " txt"xx")~"},
        {"12abc 7 a12", R"~(num"12" txt"abc" txt" " num"7" txt" " txt"a12")~"},
        {"a+=b<<c", R"~(txt"a" op"+" op"=" txt"b" str"<<c")~"},
        {"s = \"a b\" + 'c", R"~(txt"s" txt" " op"=" txt" " str""a b"" txt" " op"+" txt" " str"'c")~"},
        {"\"it's\" x", R"~(str""it's"" txt" " key"x")~"},
        {"<<here<< x", R"~(str"<<here<<" txt" " key"x")~"},
        {"\"\"x", R"~(str"""" key"x")~"},
        // A word runs on over a delimiter that is not an operator.
        {"abc\"def\" x", R"~(txt"abc"def"" txt" " key"x")~"},
        {"x // int \"s", R"~(key"x" txt" " com"// int "s")~"},
        {"\"a // b\" // c", R"~(str""a // b"" txt" " com"// c")~"},
        {"  # first text", R"~(txt"  " com"# first text")~"},
        {"a # not first", R"~(txt"a" txt" " txt"#" txt" " txt"not" txt" " txt"first")~"},
        {"\tint\tx", R"~(txt" " key"int" txt" " key"x")~"},
        // Markers are lower-cased with the set: only lower-case text matches.
        {"rem note", R"~(com"rem note")~"},
        {"REM note", R"~(key"REM" txt" " txt"note")~"},
        {"return(x)", R"~(key"return" op"(" key"x" op")")~"},
        {"\xC3\xA4x x", R"~(txt")~" "\xC3\xA4x" R"~(" txt" " key"x")~"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokens(1, c.line), c.expected) << c.line;
}

TEST_F(TokenizerTest, linesInACaseSensitiveSet)
{
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"If IF if", R"~(key"If" txt" " txt"IF" txt" " txt"if")~"},
        {"X x+x", R"~(txt"X" txt" " key"x" op"+" key"x")~"},
        {"-- all", R"~(com"-- all")~"},
        {"x -- not", R"~(key"x" txt" " txt"--" txt" " txt"not")~"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokens(2, c.line), c.expected) << c.line;
}

TEST_F(TokenizerTest, firstTokenFlagSurvivesBlanksOnly)
{
    const HighlightSet& set = *m_definitions.at(1);
    bool first = true;
    EXPECT_EQ(NextToken(set, "  x", "  x", 0, {}, first), (Token{2, TokenClass::Text}));
    EXPECT_TRUE(first);
    EXPECT_EQ(NextToken(set, "x #", "x #", 2, {}, first), (Token{1, TokenClass::Keyword}));
    EXPECT_FALSE(first);
    EXPECT_EQ(NextToken(set, "", "", 0, {}, first), (Token{0, TokenClass::Text})) << "nothing left";
}

TEST_F(TokenizerTest, commentRangesColourThePartOfTheLineTheyCover)
{
    const HighlightSet& set = *m_definitions.at(1);
    // Line "ab cd ef" at file offset 100.
    const std::string line = "ab cd ef";
    const struct {
        std::vector<CommentRange> ranges;
        const char* expected;
    } cases[] = {
        {{{10, 20}, {103, 104}, {500, 600}}, R"~(txt"ab" txt" " com"cd" txt" " txt"ef")~"},
        {{{50, 101}}, R"~(com"ab" txt" " txt"cd" txt" " txt"ef")~"},
        {{{50, 100}}, R"~(com"a" txt"b" txt" " txt"cd" txt" " txt"ef")~"},
        {{{106, 900}}, R"~(txt"ab" txt" " txt"cd" txt" " com"ef")~"},
        {{{0, 107}}, R"~(com"ab cd ef")~"},
        {{{0, 99}, {108, 200}}, R"~(txt"ab" txt" " txt"cd" txt" " txt"ef")~"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describeTokens(line, tokenizeLine(set, line, line, 100, c.ranges)), c.expected)
            << c.ranges.front().first;
    }
}

TEST_F(TokenizerTest, tokensNeverReachPastTheLine)
{
    const HighlightSet& set = *m_definitions.at(1);
    // A lowered text shorter than the line is a caller's slip; it must not
    // make a keyword run past either text.
    bool first = true;
    EXPECT_EQ(NextToken(set, "integer", "int", 0, {}, first), (Token{3, TokenClass::Keyword}));
    first = true;
    EXPECT_EQ(NextToken(set, "integer", "", 0, {}, first), (Token{7, TokenClass::Text}));
}

} // namespace
} // namespace quorliner
