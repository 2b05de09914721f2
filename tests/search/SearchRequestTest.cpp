#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SearchTestSupport.h"
#include "common/DateText.h"
#include "language/LanguageTable.h"
#include "search/FoundFile.h"
#include "search/SearchRequest.h"

namespace quorliner {
namespace {

using testing::TempDir;

TEST(SearchRequest, CreationRulesAndSummary)
{
    struct Case {
        std::string text;
        bool caseSensitive;
        std::string searchText;
        bool wildcards;
        std::string summary;
    };
    const Case cases[] = {
        {"Foo?", false, "foo?*", true, "Search '/src' for files '*.c', that contain 'foo?*'."},
        {"ab*cd", true, "ab*cd*", true, "Search '/src' for files '*.c', that contain 'ab*cd*'."},
        {"*", true, "**", true, "Search '/src' for files '*.c', that contain '**'."},
        {"Main", true, "Main", false, "Search '/src' for files '*.c', that contain 'Main'."},
        {"GR\xC3\x96\xC3\x9F" "E", false, "gr\xC3\xB6\xC3\x9F" "e", false,
         "Search '/src' for files '*.c', that contain 'gr\xC3\xB6\xC3\x9F" "e'."},
        {"", false, "", false, "Search '/src' for files '*.c'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SearchRequest request("*.c", c.text, "/src", true, c.caseSensitive, false);
        EXPECT_EQ(request.searchText(), c.searchText);
        EXPECT_EQ(request.matchText(), c.searchText);
        EXPECT_EQ(request.hasWildcards(), c.wildcards);
        EXPECT_EQ(request.searchTextLength(), static_cast<std::int64_t>(c.searchText.size()));
        EXPECT_EQ(request.summaryText(), c.summary);
        EXPECT_EQ(request.patternText(), "*.c");
        EXPECT_EQ(request.pathText(), "/src");
        EXPECT_EQ(request.errorText(), nullptr);
    }
}

TEST(SearchRequest, DosModeComparesWindows1252Bytes)
{
    struct Case {
        std::string typed;
        bool caseSensitive;
        std::string matchText;
    };
    const Case cases[] = {
        {"m\xC3\xA4rz", true, "m\xE4rz"},
        {"M\xC3\x84RZ", false, "m\xE4rz"},
        {"\xE2\x82\xAC" "5", true, "\x80" "5"},       // the euro sign is 0x80 in 1252
        {"\xE2\x94\x80", true, "\xE2\x94\x80"},      // box drawing has no 1252 byte: kept
        {"\xFF" "a", true, "\xFF" "a"},               // not UTF-8: taken as 1252 already
    };
    for (const Case& c : cases) {
        const SearchRequest request("*", c.typed, "/", false, c.caseSensitive, true);
        EXPECT_EQ(request.matchText(), c.matchText) << c.typed;
    }
}

TEST(SearchRequest, PrepareSplitsAndChecks)
{
    TempDir dir;
    const std::string a = dir.makeDirectory("a");
    const std::string b = dir.makeDirectory("b");
    const char* noPattern = LookupText(1136, 1250);
    const char* badPath = LookupText(1136, 1251);
    struct Case {
        std::string patterns;
        std::string paths;
        int result;
        const char* error;
        std::vector<std::string> patternList;
        std::vector<std::string> directoryList;
    };
    const Case cases[] = {
        {"*.C,*.h", a, 1, nullptr, {"*.c", "*.h"}, {a + "/"}},
        {",,*.txt,", a + "/", 1, nullptr, {"*.txt"}, {a + "/"}},
        {"*.c, *.h", a, 1, nullptr, {"*.c", " *.h"}, {a + "/"}},
        {"*", a + ",," + b, 1, nullptr, {"*"}, {a + "/", b + "/"}},
        {"*", a + "," + a, 1, nullptr, {"*"}, {a + "/", a + "/"}},
        {"", a, 0, noPattern, {}, {}},
        {"*", "", 0, badPath, {}, {}},
        {"*", a + "," + dir.file("missing"), 0, badPath, {}, {a + "/"}},
        // Nothing but commas names nothing to search: refused like empty.
        {",,,", a, 0, noPattern, {}, {}},
        {"*", ",", 0, badPath, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patterns + " | " + c.paths);
        SearchRequest request(c.patterns, "x", c.paths, true, false, false);
        EXPECT_EQ(request.prepare(), c.result);
        EXPECT_EQ(request.errorText(), c.error);
        if (c.result == 1) {
            EXPECT_EQ(request.patterns(), c.patternList);
        }
        EXPECT_EQ(request.directories(), c.directoryList);
    }
}

TEST(SearchRequest, FileNamesMatchWithoutRegardToCase)
{
    TempDir dir;
    struct Case {
        std::string patterns;
        std::string name;
        int matches;
    };
    const Case cases[] = {
        {"*.c,*.h", "A.C", 1},  {"*.c,*.h", "b.h", 1},   {"*.c,*.h", "x.cpp", 0},
        {"*", "README", 1},     {"*.*", "README", 1},    {"a?c", "abc", 1},
        {"a?c", "ac", 0},       {"a?c", "abcd", 0},      {"ab*", "ab", 1},
        {"ab*", "abcd", 1},     {"*.c, *.h", "b.h", 0},  {"\xC3\x84*", "\xC3\xA4rger.txt", 1},
        {"*.txt", "line\nbreak.TXT", 1},
    };
    for (const Case& c : cases) {
        SearchRequest request(c.patterns, "", dir.path(), false, false, false);
        ASSERT_EQ(request.prepare(), 1);
        const std::string name = c.name;
        EXPECT_EQ(request.matchesFileName(name), c.matches) << c.patterns << " " << c.name;
        EXPECT_EQ(name, c.name);  // the caller's name is left as it is
    }
}

TEST(SearchRequest, WholeComputerPathTextStartsAtTheRoot)
{
    const std::string text = wholeComputerPathText();
    EXPECT_EQ(text.substr(0, 2), text.size() == 1 ? "/" : "/,");
    EXPECT_NE(text.back(), ',');
    SearchRequest request("*", "", text, false, false, false, true);
    EXPECT_TRUE(request.includeSubdirectories());
    EXPECT_EQ(request.prepare(), 1);
}

TEST(SearchRequest, NextDirectoryHandsOutFullPaths)
{
    TempDir dir;
    dir.makeDirectory("sub");
    char* saved = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    SearchRequest request("*", "", ".,sub", true, false, false);
    ASSERT_EQ(request.prepare(), 1);
    const std::string* first = request.nextDirectory();
    const std::string firstPath = first != nullptr ? *first : "";
    const std::string* second = request.nextDirectory();
    const std::string secondPath = second != nullptr ? *second : "";
    const std::string* third = request.nextDirectory();
    ASSERT_EQ(::chdir(saved), 0);
    ::free(saved);

    char* real = ::realpath(dir.path().c_str(), nullptr);
    const std::string expected = real != nullptr ? real : dir.path();
    ::free(real);
    EXPECT_EQ(firstPath, expected + "/");
    EXPECT_EQ(secondPath, expected + "/sub/");
    EXPECT_EQ(third, nullptr);
    EXPECT_EQ(request.nextDirectoryIndex(), 2);
}

TEST(FoundFile, RowsKeepNamesAsListed)
{
    auto inRoot = FoundFile::createFileRow("/", "name");
    EXPECT_EQ(inRoot->fullPath(), "/name");
    auto file = FoundFile::createFileRow("/Work", "ReadMe.TXT");
    EXPECT_EQ(file->fullPath(), "/Work/ReadMe.TXT");
    EXPECT_EQ(file->fileName(), "ReadMe.TXT");
    EXPECT_EQ(file->directory(), "/Work");
    EXPECT_TRUE(file->isFile());

    auto directory = FoundFile::createDirectoryRow("/Work/Sub");
    EXPECT_EQ(directory->fullPath(), "/Work/Sub");
    EXPECT_EQ(directory->directory(), "/Work/Sub");
    EXPECT_EQ(directory->kind(), FoundFile::KindDirectory);

    auto placeholder = FoundFile::createPlaceholderRow("< No Files found ! >");
    EXPECT_EQ(placeholder->fullPath(), "< no files found ! >");
    EXPECT_EQ(placeholder->directory(), "< No Files found ! >");
    EXPECT_EQ(placeholder->kind(), FoundFile::KindDirectory);
    EXPECT_EQ(placeholder->hitCount(), 0);
}

TEST(FoundFile, HitsSizesAndDates)
{
    auto file = FoundFile::createFileRow("/d", "f");
    file->addHit(10, 2, 5, "a needle", 3);
    file->addReadErrorHit();
    EXPECT_EQ(file->hitCountText(), "2");
    EXPECT_EQ(file->hitLineText(1), "a needle");
    EXPECT_EQ(file->hitOffset(1), 10);
    EXPECT_EQ(file->hitStartColumn(1), 2);
    EXPECT_EQ(file->hitEndColumn(1), 5);
    EXPECT_EQ(file->hitLine(1), 3);
    EXPECT_TRUE(file->hit(2)->isReadError());
    EXPECT_FALSE(file->hit(3).has_value());
    EXPECT_EQ(file->hitLineText(0), "");

    file->setSize(std::int64_t{6} << 30);  // over 4 GiB
    EXPECT_EQ(file->size(), std::int64_t{6} << 30);
    EXPECT_EQ(file->sizeText(), "6442450944");
    file->setSize(std::int64_t{20} << 30);  // more digits than the field holds
    EXPECT_EQ(file->sizeText(), "**********");

    const FileTime written = 914515500;
    file->setDates(written, written + 1, written - 60, 1);
    EXPECT_EQ(file->lastWriteText(), formatDateTime(written, 1));
    EXPECT_EQ(file->creationText(), formatDateTime(written - 60, 1));
    EXPECT_EQ(file->lastAccessTime(), written + 1);
}

} // namespace
} // namespace quorliner
