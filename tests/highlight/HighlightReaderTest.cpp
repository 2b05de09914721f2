// The reader of the highlight file: line splitting, keys and their values,
// sorting, file-name lookup, and any bytes without a crash.

#include "HighlightTestSupport.h"

#include "highlight/HighlightSet.h"
#include "platform/TextCoding.h"
#include "search/WildcardMatch.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace quorliner {
namespace {

using namespace std::string_literals;
using test::describeSets;

struct ReaderCase {
    const char* name;
    std::string bytes;
    std::string expected;
};

std::string repeated(char c, std::size_t count)
{
    return std::string(count, c);
}

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const ReaderCase& readerCase, std::ostream* out)
{
    *out << readerCase.name;
}

class ReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderCases, givesTheExpectedSets)
{
    HighlightDefinitions definitions;
    definitions.loadFromBytes(GetParam().bytes);
    EXPECT_EQ(describeSets(definitions), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReaderCases,
    ::testing::Values(
        ReaderCase{"everyKey",
                   "{\r\nmuster=*.c,*.h\r\ncasesensitive=1\r\noperator=+-*/\r\nwoerter=while,if\r\n"
                   "string=\",'\r\nstartkom=/*\r\nendekom=*/\r\nzeilenkom=//\r\nzeichenkom=#\r\n",
                   "set 1\n  patterns: *.c|*.h\n  words: if|while\n  strings: \"|'\n  block starts: /*\n"
                   "  block ends: */\n  line comments: //\n  line-start comments: #\n  operators: +-*/\n"
                   "  case sensitive\n"},
        // Every line after the first loses its first character to the
        // two-character step, so the keys are no longer recognised.
        ReaderCase{"bareLineFeedsLoseTheFirstCharacter", "{\nmuster=*.c\nwoerter=if\n", "set 1\n"},
        // The two-character step lands on the second "{"; "woerter=x" then
        // loses its "w".
        ReaderCase{"bareLineFeedStepLandsOnABrace", "{\n\n{\nwoerter=x\n", "set 1\nset 2\n"},
        ReaderCase{"lastLineWithoutLineEnd", "{\r\nwoerter=if", "set 1\n  words: if\n"},
        ReaderCase{"lineCutAfter256Characters",
                   "{\r\nwoerter=" + repeated('a', 248) + "XYwoerter=tail\r\n",
                   "set 1\n  words: " + repeated('a', 248) + "|tail\n"},
        ReaderCase{"lineOfExactly256Characters", "{\r\nwoerter=" + repeated('b', 248) + "\r\nwoerter=c\r\n",
                   "set 1\n  words: " + repeated('b', 248) + "|c\n"},
        ReaderCase{"nulEndsTheLine", "{\r\nwoerter=ab\0cwoerter=d\r\n"s,
                   "set 1\n  words: ab|d\n"},
        ReaderCase{"keyOnTheBraceLineIsLost", "{woerter=if\r\nmuster=*.c\r\n", "set 1\n  patterns: *.c\n"},
        ReaderCase{"keysBeforeTheFirstBraceAreIgnored", "woerter=if\r\n{\r\nwoerter=else\r\n",
                   "set 1\n  words: else\n"},
        ReaderCase{"commentsClosingBracesAndUnknownKeysAreIgnored",
                   "{\r\n# woerter=a\r\n;woerter=b\r\nWoerter=c\r\nwoerter =d\r\nwoerter\r\n}\r\nwoerter=e\r\n",
                   "set 1\n  words: e\n"},
        ReaderCase{"blanksAreKept", "{\r\nmuster= *.c\r\nwoerter=if, else ,\r\n",
                   "set 1\n  patterns:  *.c\n  words:  else |if\n"},
        ReaderCase{"emptyPartsAreSkipped", "{\r\nwoerter=\r\nwoerter=,,a,,b,\r\n", "set 1\n  words: a|b\n"},
        ReaderCase{"sameKeyAddsToTheList", "{\r\nwoerter=b\r\nwoerter=a\r\nmuster=*.x\r\nmuster=*.y\r\n",
                   "set 1\n  patterns: *.x|*.y\n  words: a|b\n"},
        ReaderCase{"operatorTakesEqualsAndCommas", "{\r\noperator=+=,;\r\n", "set 1\n  operators: +=,;\n"},
        ReaderCase{"laterOperatorReplacesEmptyKeeps", "{\r\noperator=+-\r\noperator=*\r\noperator=\r\n",
                   "set 1\n  operators: *\n"},
        ReaderCase{"operatorsBeyond99AreDropped", "{\r\noperator=" + repeated('+', 120) + "\r\n",
                   "set 1\n  operators: " + repeated('+', 99) + "\n"},
        ReaderCase{"caseSensitiveFromTheFirstCharacter",
                   "{\r\ncasesensitive=10\r\n{\r\ncasesensitive=1\r\ncasesensitive=yes\r\n"
                   "{\r\ncasesensitive=1\r\ncasesensitive=\r\n",
                   "set 1\n  case sensitive\nset 2\nset 3\n  case sensitive\n"},
        ReaderCase{"anyBraceLineOpensASet", "{ C\r\nmuster=*.c\r\n{\r\n{\r\nmuster=*.p\r\n",
                   "set 1\n  patterns: *.c\nset 2\nset 3\n  patterns: *.p\n"},
        ReaderCase{"emptyFile", "", ""},
        ReaderCase{"onlyLineEnds", "\r\n\r\n\n\r", ""}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(PrepareLookup, sortsByByteValueAndLowersWhenCaseIsIgnored)
{
    HighlightDefinitions definitions;
    definitions.loadFromBytes("{\r\nwoerter=integer,If,int,ELSE,else,\xC3\xA4nd,Zap\r\nstring=B,a\r\n"
                              "{\r\ncasesensitive=1\r\nwoerter=integer,If,int,ELSE,else,Zap\r\n");
    EXPECT_EQ(describeSets(definitions),
              "set 1\n  words: else|else|if|int|integer|zap|\xC3\xA4nd\n  strings: a|b\n"
              "set 2\n  words: ELSE|If|Zap|else|int|integer\n  case sensitive\n");
    // The value lists are handed over to the arrays.
    const HighlightSet& first = *definitions.at(1);
    EXPECT_TRUE(first.wordsList.isEmpty());
    EXPECT_TRUE(first.stringList.isEmpty());
    EXPECT_EQ(first.wordCount, 7);
    EXPECT_EQ(first.stringDelimiterCount, 2);
}

TEST(PrepareLookup, firstCharacterIndexPointsAtTheFirstWordOfEachRun)
{
    HighlightDefinitions definitions;
    definitions.loadFromBytes("{\r\nwoerter=do,if,int,integer,d,\xC3\xA4nd\r\n");
    const HighlightSet& set = *definitions.at(1);
    ASSERT_EQ(set.words.size(), 6u);
    EXPECT_EQ(set.firstCharIndex['d'], 0);
    EXPECT_EQ(set.firstCharIndex['i'], 2);
    EXPECT_EQ(set.firstCharIndex['a'], -1);
    EXPECT_EQ(set.firstCharIndex['z'], -1);
    EXPECT_EQ(definitions.at(0), nullptr);
    EXPECT_EQ(definitions.at(2), nullptr);
}

TEST(FindHighlightSet, firstSetWithAMatchingPatternWins)
{
    HighlightDefinitions definitions;
    definitions.loadFromBytes("{\r\nmuster=*.nothing\r\n"
                              "{\r\nwoerter=x\r\n"
                              "{\r\nmuster=*.h,*.c\r\n"
                              "{\r\nmuster=*.c\r\n"
                              "{\r\nmuster=makefile,*.MK\r\n");
    ASSERT_EQ(definitions.count(), 5);
    const struct {
        const char* name;
        int position;
    } cases[] = {
        {"main.c", 3},   {"main.h", 3},  {"Main.C", 3},   {"makefile", 5}, {"Makefile", 5},
        {"rules.mk", 5}, {"main.cc", 0}, {"x.nothing", 1}, {"", 0},        {"c", 0},
    };
    for (const auto& c : cases) {
        const HighlightSet* found = definitions.FindHighlightSet(c.name);
        EXPECT_EQ(found, c.position == 0 ? nullptr : definitions.at(c.position)) << c.name;
    }
}

// Names and patterns "*" and a name's end or a whole name are compared
// without the matcher: every answer must be the matcher's, patterns of
// every other form included.
TEST(FindHighlightSet, answersAsTheMatcherDoes)
{
    HighlightDefinitions shipped;
    ASSERT_TRUE(shipped.loadFile(QUORLINER_DATA_DIR "/hilight.txt"));
    HighlightDefinitions mixed;
    mixed.loadFromBytes("{\r\nmuster=*.c\r\n"
                        "{\r\nmuster=makefile,makefile.*,*.tar.gz\r\n"
                        "{\r\nmuster=a*b,?.h,*x?,**.q,*.*z\r\n"
                        "{\r\nmuster=*\r\n");
    const char* names[] = {"main.c", "MAIN.C", "main.c.c", ".c", "c", "", "makefile", "Makefile.am",
                           "makefile.", "xmakefile", "a.tar.gz", "tar.gz", "ab", "axxb", "a.h", "ab.h", "xy",
                           "x", "r.q", "zz", "gr\xC3\xB6\xC3\x9F""e.c", "cmakelists.txt", "x.cmake.in",
                           "a.cpp", "a.c++", ".bashrc", "notes.txt"};
    for (const HighlightDefinitions* sets : {&shipped, &mixed}) {
        for (const char* name : names) {
            const std::string lower = platform::lowerNative(name);
            const HighlightSet* expected = nullptr;
            for (int position = 1; position <= sets->count() && expected == nullptr; ++position) {
                for (const std::string& pattern : sets->at(position)->lowerPatterns) {
                    if (wildcardMatch(lower.c_str(), pattern.c_str()) != 0) {
                        expected = sets->at(position);
                        break;
                    }
                }
            }
            EXPECT_EQ(sets->FindHighlightSet(name), expected) << name;
        }
    }
}

TEST(FindHighlightSet, keepsThePatternsAsWritten)
{
    HighlightDefinitions definitions;
    definitions.loadFromBytes("{\r\nmuster=*.C\r\n");
    ASSERT_NE(definitions.FindHighlightSet("main.c"), nullptr);
    EXPECT_EQ(*definitions.at(1)->patterns.at(1), "*.C");
}

TEST(LoadFile, readsAFileAndFailsOnAMissingOne)
{
    const testing::TempDir directory;
    test::writeFile(directory.file("hilight.txt"), "{\r\nmuster=*.c\r\n{\r\nmuster=*.p\r\n");
    HighlightDefinitions definitions;
    ASSERT_TRUE(definitions.loadFile(directory.file("hilight.txt")));
    EXPECT_EQ(definitions.count(), 2);

    EXPECT_FALSE(definitions.loadFile(directory.file("missing.txt")));
    EXPECT_EQ(definitions.count(), 0) << "a failed load leaves no sets behind";

    test::writeFile(directory.file("empty.txt"), "");
    EXPECT_TRUE(definitions.loadFile(directory.file("empty.txt")));
    EXPECT_EQ(definitions.count(), 0);

    EXPECT_FALSE(definitions.loadFile(directory.file(""))) << "a directory is no rule file";
}

TEST(LoadFile, theShippedFileLoads)
{
    HighlightDefinitions definitions;
    ASSERT_TRUE(definitions.loadFile(QUORLINER_DATA_DIR "/hilight.txt"));
    EXPECT_GT(definitions.count(), 10);
    for (const auto& set : definitions.sets())
        EXPECT_FALSE(set->patterns.isEmpty()) << "a set without patterns is never used";
}

// Sets must stay usable whatever the bytes were: sorted non-empty values,
// an index that agrees with them, operators within bounds.
void expectValidSets(const HighlightDefinitions& definitions)
{
    for (const auto& set : definitions.sets()) {
        for (const auto* values : {&set->words, &set->stringDelimiters, &set->blockStarts, &set->blockEnds,
                                   &set->lineComments, &set->lineStartComments}) {
            EXPECT_TRUE(std::is_sorted(values->begin(), values->end()));
            for (const std::string& value : *values)
                ASSERT_FALSE(value.empty());
        }
        EXPECT_LE(set->operatorCount, HighlightSet::kMaxOperators);
        EXPECT_EQ(set->operators[static_cast<std::size_t>(set->operatorCount)], '\0');
        for (std::size_t code = 0; code < set->firstCharIndex.size(); ++code) {
            const int index = set->firstCharIndex[code];
            if (index < 0)
                continue;
            ASSERT_LT(static_cast<std::size_t>(index), set->words.size());
            EXPECT_EQ(static_cast<unsigned char>(set->words[static_cast<std::size_t>(index)][0]), code);
        }
    }
}

TEST(BadInput, anyBytesGiveValidSets)
{
    std::string manySets;
    for (int i = 0; i < 10000; ++i)
        manySets += "{\r\nmuster=*." + std::to_string(i) + "\r\nwoerter=a" + std::to_string(i) + "\r\n";

    std::mt19937 random(20261222);
    std::string noise(4 << 20, '\0');
    for (char& c : noise) {
        // Mostly the characters the reader reacts to, so that the noise
        // opens sets and fills keys.
        static const char kAlphabet[] = "{}=,\r\n\0 muster woerter operator string startkom endekom";
        c = random() % 4 == 0 ? static_cast<char>(random()) : kAlphabet[random() % (sizeof kAlphabet - 1)];
    }

    const struct {
        const char* name;
        std::string bytes;
        int sets;
    } cases[] = {
        {"manySets", manySets, 10000},
        {"longLine", "{\r\nwoerter=" + std::string(10000, 'w') + "\r\n", 1},
        {"longLineOfCommas", "{\r\nwoerter=" + std::string(10000, ',') + "\r\n", 1},
        {"onlyNuls", std::string(1000, '\0'), 0},
        {"braceThenNuls", "{" + std::string(1000, '\0'), 1},
        {"truncatedKey", "{\r\nwoert", 1},
        {"noise", noise, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HighlightDefinitions definitions;
        definitions.loadFromBytes(c.bytes);
        if (c.sets >= 0) {
            EXPECT_EQ(definitions.count(), c.sets);
        }
        expectValidSets(definitions);
    }
}

} // namespace
} // namespace quorliner
