#include "search/WildcardMatch.h"

#include <gtest/gtest.h>

#include <string>

namespace quorliner {
namespace {

TEST(WildcardMatch, AnchoredMatchesAndConsumedCounts)
{
    struct Case {
        const char* subject;
        const char* pattern;
        int matches;
        int consumed;  // -1: not checked (not written)
    };
    const Case cases[] = {
        {"readme", "*", 1, -1},
        {"readme", "*.*", 1, -1},
        {"", "*", 1, -1},
        {"abc", "a?c", 1, 3},
        {"ac", "a?c", 0, -1},
        {"abcd", "a?c", 0, -1},
        {"ab", "ab*", 1, 2},
        {"abcd", "ab*", 1, 2},
        {"a.c", "*.c", 1, 3},
        {"x.cpp", "*.c", 0, -1},
        {"abcd", "ab*d*", 1, 4},     // a search text ab*d with its added "*"
        {"abcdxd", "ab*d*", 1, 4},   // the earliest d wins
        {"abab", "*b", 1, 4},        // anchored: the last b
        {"aXbYb", "a*b*", 1, 3},
        {"", "?", 0, -1},
        {"a", "a", 1, 1},
        {"a", "", 0, -1},
        {"", "", 1, 0},
        {"foo?x", "foo?*", 1, 4},
        {"makefile", "makefile", 1, 8},
        {"Makefile", "makefile", 0, -1},  // byte-exact: callers lower-case
    };
    for (const Case& c : cases) {
        int consumed = -1;
        EXPECT_EQ(wildcardMatch(c.subject, c.pattern, &consumed), c.matches)
            << c.subject << " ~ " << c.pattern;
        if (c.matches == 1 && c.consumed >= 0) {
            EXPECT_EQ(consumed, c.consumed) << c.subject << " ~ " << c.pattern;
        }
    }
    EXPECT_EQ(wildcardMatch("abc", "a?c"), 1);  // consumed is optional
}

// The matching of search texts has no match-everything shortcut (the text
// matcher settles "*.*" itself, with a hit length of its own): "*.*" needs a
// dot there, and a match always says how far it went.
TEST(WildcardMatch, SearchTextsMatchWithoutTheShortcut)
{
    int consumed = -1;
    EXPECT_EQ(wildcardMatchText("*abc", "*.*", &consumed), 0);
    EXPECT_EQ(wildcardMatchText("*b.c", "*.*", &consumed), 1);
    EXPECT_EQ(consumed, 3);
    consumed = -1;
    EXPECT_EQ(wildcardMatchText("abc", "**", &consumed), 1);
    EXPECT_EQ(consumed, 0);
    EXPECT_EQ(wildcardMatch("*abc", "*.*"), 1);
}

TEST(WildcardMatch, ManyStarsDoNotTakeExponentialTime)
{
    const std::string subject(256, 'a');
    std::string pattern = "a";
    for (int i = 0; i < 30; ++i)
        pattern += "*a";
    pattern += "*b*";
    EXPECT_EQ(wildcardMatch(subject.c_str(), pattern.c_str()), 0);
    pattern.resize(pattern.size() - 3);
    pattern += "*";
    int consumed = 0;
    EXPECT_EQ(wildcardMatch(subject.c_str(), pattern.c_str(), &consumed), 1);
    EXPECT_EQ(consumed, 31);
}

// A run of stars is one star: the result and the consumed count are those of
// the single star, and the run's length does not enter the matching (a search
// text of many thousand stars stays a search of one).
TEST(WildcardMatch, RunsOfStarsMatchAsOne)
{
    struct Case {
        std::string subject;
        std::string single;
    };
    const Case cases[] = {
        {"xaXbc", "x*b*"}, {"abab", "*b"}, {"aXbYb", "a*b*"}, {"abc", "*"}, {"", "*"}, {"ab", "a*c"}, {"a?b", "?*b"},
    };
    for (const Case& c : cases) {
        std::string run;
        for (char p : c.single)
            run += p == '*' ? std::string(200000, '*') : std::string(1, p);
        int single = -1;
        int many = -1;
        const int expected = wildcardMatchText(c.subject.c_str(), c.single.c_str(), &single);
        EXPECT_EQ(wildcardMatchText(c.subject.c_str(), run.c_str(), &many), expected) << c.subject << " ~ " << c.single;
        EXPECT_EQ(many, single) << c.subject << " ~ " << c.single;
    }
}

} // namespace
} // namespace quorliner
