#include "output/FileReportFormat.h"
#include "output/ReportFile.h"
#include "output/ReportLayout.h"

#include "language/LanguageTable.h"
#include "output/ReportFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorliner {
namespace {

using testing::FileSizeLimit;
using testing::namesIn;
using testing::readFile;
using testing::sampleRows;
using testing::TempDir;
using testing::UtcZone;
using testing::writeFile;

const ReportHeader kHeader{"/data/src", "*.c,*.txt", "main"};

class LineCollector final : public ReportLineSink {
public:
    void addLine(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

std::vector<std::string> reportLines(const std::vector<const FoundFile*>& rows, const ReportOptions& options)
{
    LineCollector collector;
    FileReportFormatter formatter(collector);
    produceReport(kHeader, rows, options, formatter);
    return collector.lines;
}

class LanguageScope {
public:
    explicit LanguageScope(int language)
    {
        InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, language);
    }
    ~LanguageScope() { InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish); }
};

// Golden files: tests/output/golden/<name>.fnd. Running the tests with
// QUORLINER_REGENERATE_GOLDEN=1 rewrites them from the current writer; look
// at the difference before keeping it.
struct GoldenCase {
    const char* name;
    int language;
    ReportOptions options;
};

ReportOptions with(void (*change)(ReportOptions&))
{
    ReportOptions options;
    change(options);
    return options;
}

const GoldenCase kGoldenCases[] = {
    {"all-columns", LanguageEnglish, ReportOptions{}},
    {"all-columns-german", LanguageGerman, ReportOptions{}},
    {"file-names-only", LanguageEnglish, with([](ReportOptions& o) { o.fileNamesOnly = true; })},
    {"names-without-path", LanguageEnglish, with([](ReportOptions& o) { o.includePath = false; })},
    {"row-and-column-no-text", LanguageEnglish, with([](ReportOptions& o) {
         o.textLine = false;
         o.withHeader = false;
         o.hitCount = o.size = o.lastWriteDate = o.creationDate = false;
     })},
    {"text-only-no-header", LanguageEnglish, with([](ReportOptions& o) {
         o.row = o.column = false;
         o.withHeader = false;
         o.includePath = false;
         o.size = o.creationDate = false;
     })},
    {"nothing-chosen", LanguageEnglish, with([](ReportOptions& o) {
         o.withHeader = o.hitCount = o.size = o.lastWriteDate = o.creationDate = false;
         o.row = o.column = o.textLine = false;
     })},
};

class ReportGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ReportGoldenTest, FileEqualsGolden)
{
    const GoldenCase& golden = GetParam();
    UtcZone utc;
    LanguageScope language(golden.language);
    TempDir dir;
    const auto sample = sampleRows();
    ReportOptions options = golden.options;
    options.fileName = dir.file("quorlin.fnd");

    ASSERT_TRUE(writeFileReport(kHeader, sample.rows, options).ok());

    const std::string goldenPath =
        std::string(QUORLINER_SOURCE_DIR) + "/tests/output/golden/" + golden.name + ".fnd";
    const std::string written = readFile(options.fileName);
    if (std::getenv("QUORLINER_REGENERATE_GOLDEN") != nullptr)
        writeFile(goldenPath, written);
    ASSERT_TRUE(std::filesystem::exists(goldenPath)) << goldenPath;
    EXPECT_EQ(written, readFile(goldenPath)) << golden.name;
}

INSTANTIATE_TEST_SUITE_P(OptionSets, ReportGoldenTest, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

// The golden files are checked byte for byte; these say in words what they
// must show, so a regenerated file with a broken layout cannot slip through.
TEST(ReportLayoutTest, ColumnsOfTheFullReport)
{
    UtcZone utc;
    const auto sample = sampleRows();
    const auto lines = reportLines(sample.rows, ReportOptions{});
    ASSERT_GE(lines.size(), 15u);
    EXPECT_EQ(lines[0], "Quorliner results");
    EXPECT_EQ(lines[1], "Searchpath    : /data/src");
    EXPECT_EQ(lines[2], "Filepattern   : *.c,*.txt");
    EXPECT_EQ(lines[3], "Searchpattern : main");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "");  // the directory row with full paths
    // name padded to 30, hit count to 6, size to 8, both dates to 20
    EXPECT_EQ(lines[6], "/data/src/main.c              3     1234    24.12.1998,17:05    01.01.2000,00:00    ");
    EXPECT_EQ(lines[7], "     3     5int main(void)");
    EXPECT_EQ(lines[10].substr(0, 30), "/data/src/a_very_long_file_nam");  // 35 characters cut to 30
    // A size of nine digits in a field of 8 is starred, never cut to a wrong number.
    EXPECT_EQ(lines[10].substr(30, 14), "1     ********");
    // 30 characters of a UTF-8 path, 32 bytes
    EXPECT_TRUE(lines[13].starts_with("/data/src/Unterordner/Größe.tx1     0       ")) << lines[13];
    EXPECT_EQ(lines[14], "******     3a main b");  // a seven-digit line number
}

TEST(ReportLayoutTest, RowsAndHitsByOption)
{
    UtcZone utc;
    const auto sample = sampleRows();
    struct Case {
        const char* what;
        void (*change)(ReportOptions&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"names only: one line per row, directories by name",
         [](ReportOptions& o) {
             o.withHeader = o.includePath = false;
             o.hitCount = o.size = o.lastWriteDate = o.creationDate = false;
             o.fileNamesOnly = true;
         },
         {"/data/src/", padField("main.c", 30), padField("a_very_long_file_name_of_35_chars.c", 30),
          "/data/src/Unterordner", padField("Größe.txt", 30), padField("locked.bin", 30)}},
        {"row and column without text still give one line per hit",
         [](ReportOptions& o) {
             o.withHeader = o.includePath = o.textLine = false;
             o.hitCount = o.size = o.lastWriteDate = o.creationDate = false;
         },
         {"/data/src/", padField("main.c", 30), "     3     5", "     9     1", "    10    10",
          padField("a_very_long_file_name_of_35_chars.c", 30), "     1     1", "/data/src/Unterordner",
          padField("Größe.txt", 30), "******     3", padField("locked.bin", 30), "    -1     0"}},
        {"only the text line; the read-error marker shows its text",
         [](ReportOptions& o) {
             o.withHeader = o.row = o.column = false;
             o.hitCount = o.size = o.lastWriteDate = o.creationDate = false;
         },
         {"", padField("/data/src/main.c", 30), "int main(void)", "main();", "  return main;",
          padField("/data/src/a_very_long_file_name_of_35_chars.c", 30), "main", "",
          padField("/data/src/Unterordner/Größe.txt", 30), "a main b",
          padField("/data/src/Unterordner/locked.bin", 30), "Error during Reading !"}},
    };
    for (const Case& c : cases) {
        ReportOptions options;
        c.change(options);
        EXPECT_EQ(reportLines(sample.rows, options), c.expected) << c.what;
    }
}

TEST(ReportLayoutTest, RowsComeInTheOrderGiven)
{
    UtcZone utc;
    const auto sample = sampleRows();
    std::vector<const FoundFile*> reversed(sample.rows.rbegin(), sample.rows.rend());
    ReportOptions options;
    options.withHeader = options.includePath = false;
    options.fileNamesOnly = true;
    options.hitCount = options.size = options.lastWriteDate = options.creationDate = false;
    const auto lines = reportLines(reversed, options);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.front(), padField("locked.bin", 30));
    EXPECT_EQ(lines.back(), "/data/src/");
}

TEST(ReportLayoutTest, HitColumnCountsFromTheStartOfTheLine)
{
    // A hit 301 bytes into its line: its text begins 255 bytes before it.
    testing::SampleRows sample;
    FoundFile& file = sample.add(FoundFile::createFileRow("/data/", "wide.txt"));
    file.addHit(301, 255, 258, std::string(255, 'x') + "hit", 1, 301);
    file.addHit(420, 4, 7, "the hit", 2);
    ReportOptions options;
    options.withHeader = options.includePath = options.textLine = false;
    options.hitCount = options.size = options.lastWriteDate = options.creationDate = false;
    EXPECT_EQ(reportLines(sample.rows, options),
              (std::vector<std::string>{padField("wide.txt", 30), "     1   302", "     2     5"}));
}

TEST(PadFieldTest, CutsAndFillsByCharacters)
{
    struct Case {
        std::string text;
        std::size_t width;
        std::string expected;
    };
    const Case cases[] = {
        {"abc", 5, "abc  "},
        {"abcdef", 3, "abc"},
        {"", 2, "  "},
        {"abc", 0, ""},
        {"Größe", 6, "Größe "},              // five characters, seven bytes
        {"ääää", 2, "ää"},                   // never cuts inside a character
        {"a\xff" "b", 2, "a\xff"},           // an invalid byte is one character
        {"\xc3", 2, "\xc3 "},                // a sequence cut short by the text's end
        {"\xe0\x80\x80", 3, "\xe0\x80\x80"}, // overlong: three single bytes
        {"€uro", 2, "€u"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(padField(c.text, c.width), c.expected) << c.text << " / " << c.width;
}

TEST(ReportFileTest, LinesEndInCrLfAndReplaceTheOldFile)
{
    TempDir dir;
    const std::string path = dir.file("out.fnd");
    writeFile(path, "an older and much longer report that must go away entirely\r\n");
    ::chmod(path.c_str(), 0640);
    {
        ReportFile file(path);
        file.addLine("first");
        file.addLine("");
        file.addLine("last");
        ASSERT_TRUE(file.commit().ok());
    }
    EXPECT_EQ(readFile(path), "first\r\n\r\nlast\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.fnd"});
}

// A kill -9 while the report is written leaves the old report and nothing
// beside it.
TEST(ReportFileTest, ACrashWhileWritingLeavesNoTemporaryFile)
{
    TempDir dir;
    const int probe = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0)
        GTEST_SKIP() << "the file system of the temporary directory has no unnamed files";
    ::close(probe);
    const std::string path = dir.file("out.fnd");
    writeFile(path, "old\r\n");
    const pid_t child = ::fork();
    if (child == 0) {
        ReportFile file(path);
        for (int line = 0; line < 100000; ++line)
            file.addLine("a line of the report that is being written");
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readFile(path), "old\r\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.fnd"});
}

TEST(ReportFileTest, SymbolicLinkStaysAndItsTargetGetsTheReport)
{
    TempDir dir;
    const std::string target = dir.file("real.fnd");
    const std::string link = dir.file("link.fnd");
    writeFile(target, "old\r\n");
    std::filesystem::create_symlink(target, link);
    {
        ReportFile file(link);
        file.addLine("new");
        ASSERT_TRUE(file.commit().ok());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(target), "new\r\n");
}

TEST(ReportFileTest, FailuresAreReportedAndLeaveNoCutFile)
{
    TempDir dir;
    const std::string missingDirectory = dir.file("no/such/dir/out.fnd");
    {
        ReportFile file(missingDirectory);
        file.addLine("x");
        const ReportWriteResult result = file.commit();
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, platform::FileError::FileNotFound);
    }

    const std::string isDirectory = dir.file("sub");
    std::filesystem::create_directory(isDirectory);
    {
        ReportFile file(isDirectory);
        file.addLine("x");
        EXPECT_FALSE(file.commit().ok());
    }
    EXPECT_TRUE(std::filesystem::is_directory(isDirectory));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"sub"});
}

TEST(ReportFileTest, WriteFailureKeepsThePreviousReport)
{
    TempDir dir;
    const std::string path = dir.file("out.fnd");
    writeFile(path, "the previous report\r\n");
    const auto sample = sampleRows();
    ReportOptions options;
    options.fileName = path;
    ReportWriteResult result;
    {
        FileSizeLimit limit(64);  // far less than the report
        result = writeFileReport(kHeader, sample.rows, options);
    }
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.systemError, 0);
    EXPECT_EQ(readFile(path), "the previous report\r\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.fnd"});
}

} // namespace
} // namespace quorliner
