#include "cli/CliSearch.h"
#include "cli/CommandLine.h"
#include "cli/HitFormat.h"

#include "cli/CliFixture.h"
#include "language/LanguageTable.h"
#include "output/ReportFile.h"
#include "platform/FileDescriptor.h"
#include "search/FileParts.h"
#include "search/FoundFile.h"
#include "search/SearchRequest.h"
#include "support/DeepChain.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace quorliner {
namespace {

using testing::readFile;
using testing::SearchTree;
using testing::TempDir;

TEST(CommandLineTest, AcceptedCommandLines)
{
    struct Case {
        std::vector<std::string> arguments;
        void (*check)(const CliOptions&);
    };
    const Case cases[] = {
        {{"foo", "dir"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.searchText, "foo");
             EXPECT_EQ(o.paths, std::vector<std::string>{"dir"});
             EXPECT_EQ(o.patternText, "*");
             EXPECT_EQ(o.form, OutputForm::Plain);
             EXPECT_FALSE(o.caseSensitive);
             EXPECT_TRUE(o.includeSubdirectories);
         }},
        {{"-p", "*.c,*.h", "-s", "--", "-x", "a", "b"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.patternText, "*.c,*.h");
             EXPECT_TRUE(o.caseSensitive);
             EXPECT_EQ(o.searchText, "-x");
             EXPECT_EQ(o.paths, (std::vector<std::string>{"a", "b"}));
         }},
        {{"--pattern=*.c", "t", "--json", "d"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.patternText, "*.c");
             EXPECT_EQ(o.form, OutputForm::Json);
             EXPECT_EQ(o.paths, std::vector<std::string>{"d"});
         }},
        {{"--report", "out.fnd", "--no-size", "--names-only", "--no-header", "t", "d"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.form, OutputForm::Report);
             EXPECT_EQ(o.report.fileName, "out.fnd");
             EXPECT_FALSE(o.report.size);
             EXPECT_FALSE(o.report.withHeader);
             EXPECT_TRUE(o.report.fileNamesOnly);
             EXPECT_TRUE(o.report.hitCount);
         }},
        {{"--whole-computer", "t"},
         [](const CliOptions& o) {
             EXPECT_TRUE(o.wholeComputer);
             EXPECT_TRUE(o.paths.empty());
         }},
        {{"--language", "de", "--date-format=1", "--dos", "--no-subdirectories", "", "d"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.language, LanguageGerman);
             EXPECT_EQ(o.dateFormat, 1);
             EXPECT_TRUE(o.dosText);
             EXPECT_FALSE(o.includeSubdirectories);
             EXPECT_EQ(o.searchText, "");
         }},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = parseCommandLine(c.arguments);
        ASSERT_EQ(parsed.outcome, ParsedCommandLine::Run) << c.arguments.front() << ": " << parsed.error;
        c.check(parsed.options);
    }
    EXPECT_EQ(parseCommandLine({"t", "--help", "--bogus"}).outcome, ParsedCommandLine::ShowHelp);
    EXPECT_EQ(parseCommandLine({"-V"}).outcome, ParsedCommandLine::ShowVersion);
    EXPECT_EQ(parseCommandLine({"-iV", "--bogus"}).outcome, ParsedCommandLine::ShowVersion);
}

TEST(CommandLineTest, ShellHabits)
{
    struct Case {
        std::vector<std::string> arguments;
        OutputForm form;
        ColorChoice color;
        bool nullAfterPath;
        std::vector<std::string> paths;
    };
    using enum OutputForm;
    using enum ColorChoice;
    const Case cases[] = {
        {{"-l", "t", "d"}, FilesWithMatches, Auto, false, {"d"}},
        {{"--count", "t", "-", "d"}, Counts, Auto, false, {"-", "d"}},
        // The names win over the counts, as in grep; letters may be joined.
        {{"-lc", "t"}, FilesWithMatches, Auto, false, {}},
        {{"-c", "--files-with-matches", "t"}, FilesWithMatches, Auto, false, {}},
        {{"-rnHisZ", "t", "d"}, Plain, Auto, true, {"d"}},
        {{"--null", "--color=always", "t"}, Plain, Always, true, {}},
        {{"--colour", "--color=never", "--color", "t"}, Plain, Auto, false, {}},
        {{"--color=never", "--json", "t"}, Json, Never, false, {}},
        {{"t", "--", "-", "-l"}, Plain, Auto, false, {"-", "-l"}},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = parseCommandLine(c.arguments);
        ASSERT_EQ(parsed.outcome, ParsedCommandLine::Run) << c.arguments.front() << ": " << parsed.error;
        EXPECT_EQ(parsed.options.form, c.form) << c.arguments.front();
        EXPECT_EQ(parsed.options.color, c.color) << c.arguments.front();
        EXPECT_EQ(parsed.options.nullAfterPath, c.nullAfterPath) << c.arguments.front();
        EXPECT_EQ(parsed.options.searchText, "t") << c.arguments.front();
        EXPECT_EQ(parsed.options.paths, c.paths) << c.arguments.front();
    }
    const ParsedCommandLine joined = parseCommandLine({"-isp*.c,*.h", "t"});
    EXPECT_EQ(joined.options.patternText, "*.c,*.h");
    EXPECT_TRUE(joined.options.caseSensitive);
    EXPECT_EQ(parseCommandLine({"-p", "*.c", "t"}).options.patternText, "*.c");
    EXPECT_TRUE(parseCommandLine({"-r", "--no-subdirectories", "-r", "t"}).options.includeSubdirectories);
}

TEST(CommandLineTest, ColoursFollowTheTerminalUnlessToldOtherwise)
{
    struct Case {
        ColorChoice choice;
        bool terminal;
        const char* term;
        const char* noColor;
        bool wanted;
    };
    const Case cases[] = {
        {ColorChoice::Auto, true, "xterm-256color", nullptr, true},
        {ColorChoice::Auto, false, "xterm", nullptr, false},
        {ColorChoice::Auto, true, "dumb", nullptr, false},
        {ColorChoice::Auto, true, nullptr, nullptr, false},
        {ColorChoice::Auto, true, "xterm", "1", false},
        {ColorChoice::Auto, true, "xterm", "", true},
        {ColorChoice::Always, false, "dumb", "1", true},
        {ColorChoice::Never, true, "xterm", nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorWanted(c.choice, c.terminal, c.term, c.noColor), c.wanted)
            << static_cast<int>(c.choice) << c.terminal << (c.term ? c.term : "-") << (c.noColor ? c.noColor : "-");
}

TEST(CommandLineTest, HelpAndManualPageListEveryOption)
{
    const std::string help = helpText();
    const std::string manual = manPageText();
    const char* const options[] = {
        "-p", "--pattern", "-a", "--whole-computer", "-r", "--recursive", "--subdirectories", "--no-subdirectories",
        "-s", "--case-sensitive", "-i", "--ignore-case", "--dos", "--language", "-l", "--files-with-matches", "-c",
        "--count", "-Z", "--null", "--color", "--colour", "-n", "--line-number", "-H", "--with-filename", "--json",
        "--report", "--names-only", "--no-path", "--no-hit-count", "--no-size", "--no-last-write", "--no-creation",
        "--no-row", "--no-column", "--no-text-line", "--no-header", "--date-format", "-h", "--help", "-V",
        "--version",
    };
    for (const std::string option : options) {
        EXPECT_EQ(parseCommandLine({option}).error.find("unknown option"), std::string::npos) << option;
        EXPECT_NE(help.find(" " + option), std::string::npos) << option;
        std::string troff;
        for (const char c : option)
            troff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find(troff), std::string::npos) << option;
    }
    EXPECT_TRUE(manual.starts_with(".TH QUORLIN-SEARCH 1 "));
    EXPECT_NE(manual.find("\n.SH EXIT STATUS\n"), std::string::npos);
    // Every line that troff would take for a request is one.
    std::size_t start = 0;
    for (std::size_t end; (end = manual.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = manual.substr(start, end - start);
        if (line.starts_with('.')) {
            EXPECT_TRUE(line == ".TP" || line == ".PP" || line == ".RS" || line == ".RE" || line == ".br" ||
                        line.starts_with(".TH ") || line.starts_with(".SH ") || line.starts_with(".SS ") ||
                        line.starts_with(".B "))
                << line;
        }
    }
    EXPECT_EQ(versionText(), "quorlin-search (Quorliner) 2.11\n");
}

TEST(CommandLineTest, RejectedCommandLinesSayWhy)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--bogus", "t", "d"},
        {"--no-size", "t", "d"},          // a report choice without a report
        {"-a", "t", "d"},                 // whole computer and paths
        {"t", "d", "--pattern"},          // a value missing at the end
        {"--json=1", "t", "d"},           // a flag with a value
        {"--language", "fr", "t", "d"},
        {"--date-format", "2", "t", "d"},
        {"--report=", "t", "d"},
        {"--color=sometimes", "t"},
        {"-l", "--json", "t"},
        {"--report", "out.fnd", "-c", "t", "d"},
        {"--null", "--json", "t"},
        {"--report", "out.fnd", "t", "-"},  // standard input has no place in a report
        {"-lq", "t"},
        {"-p"},
    };
    for (const auto& arguments : cases) {
        const ParsedCommandLine parsed = parseCommandLine(arguments);
        EXPECT_EQ(parsed.outcome, ParsedCommandLine::Invalid) << (arguments.empty() ? "" : arguments.front());
        EXPECT_FALSE(parsed.error.empty());
    }
}

TEST(HitFormatTest, JsonStringsAreValidAndLoseNoByte)
{
    struct Case {
        std::string bytes;
        bool dosText;
        std::string expected;
        bool exact;
    };
    const Case cases[] = {
        {"plain", false, "\"plain\"", true},
        {"a\"b\\c", false, "\"a\\\"b\\\\c\"", true},
        {"\t\r\n\x01\x1f\x7f", false, "\"\\t\\r\\n\\u0001\\u001f\\u007f\"", true},
        {"Größe €", false, "\"Größe €\"", true},
        {"caf\xe9", false, "\"café\"", false},       // not UTF-8: shown as Windows-1252
        {"\xf0\x9f\x98\x80", false, "\"\xf0\x9f\x98\x80\"", true},  // beyond the 16-bit range
        {"\x84\x94", true, "\"äö\"", false},          // DOS text, code page 850
        {"dos", true, "\"dos\"", true},
        {std::string("a\0b", 3), false, "\"a\\u0000b\"", true},
    };
    for (const Case& c : cases) {
        bool exact = !c.exact;
        EXPECT_EQ(jsonString(c.bytes, c.dosText, exact), c.expected) << c.bytes;
        EXPECT_EQ(exact, c.exact) << c.bytes;
    }
}

TEST(HitFormatTest, Base64)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"caf\xe9 foo\x01", "Y2Fm6SBmb28B"},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(base64(bytes), expected) << bytes;
}

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

RunResult runCli(const CliOptions& options, ProgressLine* progress = nullptr, TextOutput* err = nullptr)
{
    StringOutput out;
    StringOutput ownErr;
    TextOutput& errors = err != nullptr ? *err : ownErr;
    CliSearch search(options, CliStreams{out, errors, progress, false});
    const int status = search.run();
    return {status, out.text(), ownErr.text()};
}

CliOptions searchOf(const std::string& text, const std::string& root)
{
    CliOptions options;
    options.searchText = text;
    options.paths = {root};
    return options;
}

TEST(CliSearchTest, PlainHitsInTheOrderFound)
{
    SearchTree tree;
    const std::string& r = tree.root;
    const RunResult result = runCli(searchOf("foo", r));
    EXPECT_EQ(result.status, ExitFound);
    EXPECT_EQ(result.out, r + "/a.c:2:1:foo FOO fOo\n" +
                              r + "/a.c:2:5:foo FOO fOo\n" +
                              r + "/a.c:2:9:foo FOO fOo\n" +
                              r + "/sub/b.txt:2:2:xfoo \"q\"\\\n" +
                              r + "/sub/bin.dat:1:6:caf\xe9 foo\x01\n");
    EXPECT_EQ(result.err, "");
}

TEST(CliSearchTest, DosLinesAreShownInUtf8)
{
    TempDir dir;
    dir.write("dos.txt", "K\x84se \x8epfel\r\n");  // "Käse Äpfel" in code page 850
    CliOptions options = searchOf("\xc3\xa4", dir.path());  // "ä" as typed
    options.dosText = true;
    const RunResult result = runCli(options);
    EXPECT_EQ(result.status, ExitFound);
    const std::string line = "K\xc3\xa4se \xc3\x84pfel\n";
    EXPECT_EQ(result.out, dir.file("dos.txt") + ":1:2:" + line + dir.file("dos.txt") + ":1:6:" + line);
}

TEST(CliSearchTest, JsonLines)
{
    SearchTree tree;
    const std::string& r = tree.root;
    CliOptions options = searchOf("foo", r);
    options.form = OutputForm::Json;
    options.caseSensitive = true;
    const RunResult result = runCli(options);
    EXPECT_EQ(result.status, ExitFound);
    EXPECT_EQ(result.out,
              "{\"path\":\"" + r + "/a.c\",\"line\":2,\"start\":0,\"end\":3,\"offset\":10,\"column\":0,"
              "\"text\":\"foo FOO fOo\"}\n" +
              "{\"path\":\"" + r + "/sub/b.txt\",\"line\":2,\"start\":1,\"end\":4,\"offset\":11,\"column\":1,"
              "\"text\":\"xfoo \\\"q\\\"\\\\\"}\n" +
              "{\"path\":\"" + r + "/sub/bin.dat\",\"line\":1,\"start\":5,\"end\":8,\"offset\":5,\"column\":5,"
              "\"text\":\"café foo\\u0001\",\"bytes\":\"Y2Fm6SBmb28B\"}\n");
}

TEST(CliSearchTest, ColumnsCountFromTheStartOfTheLine)
{
    // The hit at byte 301 of its line has a text that begins 255 bytes
    // before it; the one at byte 9 a text that is the whole line.
    TempDir dir;
    const std::string wide = std::string(301, '-') + "needle";
    dir.write("wide.txt", "x needle\n" + wide + "\n");
    const std::string path = dir.file("wide.txt");
    const RunResult plain = runCli(searchOf("needle", dir.path()));
    EXPECT_EQ(plain.out, path + ":1:3:x needle\n" + path + ":2:302:" + wide.substr(301 - 255) + "\n");

    CliOptions options = searchOf("needle", dir.path());
    options.form = OutputForm::Json;
    const RunResult json = runCli(options);
    const std::string second = json.out.substr(json.out.find('\n') + 1);
    EXPECT_NE(json.out.find("\"start\":2,\"end\":8,\"offset\":2,\"column\":2,"), std::string::npos) << json.out;
    EXPECT_NE(second.find("\"start\":255,\"end\":261,\"offset\":310,\"column\":301,"), std::string::npos) << second;
}

TEST(CliSearchTest, EmptyTextListsTheMatchingFiles)
{
    SearchTree tree;
    CliOptions options = searchOf("", tree.root);
    options.patternText = "*.c,*.TXT";
    EXPECT_EQ(runCli(options).out, tree.root + "/a.c\n" + tree.root + "/sub/b.txt\n");
    options.includeSubdirectories = false;
    EXPECT_EQ(runCli(options).out, tree.root + "/a.c\n");
    options.form = OutputForm::Json;
    EXPECT_EQ(runCli(options).out, "{\"path\":\"" + tree.root + "/a.c\"}\n");
}

TEST(CliSearchTest, ExitStatusAndErrorTexts)
{
    SearchTree tree;
    struct Case {
        const char* what;
        CliOptions options;
        int language;
        int status;
        std::string err;
    };
    CliOptions nothing = searchOf("absent", tree.root);
    CliOptions noPattern = searchOf("foo", tree.root);
    noPattern.patternText = "";
    CliOptions noPath = searchOf("foo", tree.root);
    noPath.paths.clear();
    CliOptions missingPath = searchOf("foo", tree.root);
    missingPath.paths.push_back(tree.root + "/missing");
    CliOptions noReport = searchOf("foo", tree.root);
    noReport.form = OutputForm::Report;
    noReport.report.fileName = tree.root + "/no/such/dir/out.fnd";
    const Case cases[] = {
        {"nothing found", nothing, LanguageEnglish, ExitNothingFound, ""},
        {"empty pattern", noPattern, LanguageEnglish, ExitFailed,
         "quorlin-search: You must specify a filenamepattern !\n"},
        {"no path", noPath, LanguageEnglish, ExitFailed, "quorlin-search: Invalid Searchpath !\n"},
        {"one path missing", missingPath, LanguageEnglish, ExitFailed, "quorlin-search: Invalid Searchpath !\n"},
        {"German", missingPath, LanguageGerman, ExitFailed, "quorlin-search: Ungültiger Suchpfad !\n"},
        {"report not written", noReport, LanguageEnglish, ExitFailed,
         "quorlin-search: cannot write the report " + noReport.report.fileName + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, c.language);
        const RunResult result = runCli(c.options);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.err, c.err) << c.what;
        EXPECT_EQ(result.out, "") << c.what;
    }
    InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
}

TEST(CliSearchTest, ReadErrorGoesToStandardErrorAndFindsNothing)
{
    SearchTree tree;
    CliOptions options = searchOf("foo", tree.root);
    // Not even -l or -c list a file that could only not be read.
    for (const OutputForm form : {OutputForm::Plain, OutputForm::FilesWithMatches, OutputForm::Counts}) {
        options.form = form;
        StringOutput out;
        StringOutput err;
        CliSearch search(options, CliStreams{out, err, nullptr, false});
        auto locked = FoundFile::createFileRow("/x/", "locked.bin");
        locked->addReadErrorHit();
        search.searchFile(std::move(locked));
        EXPECT_EQ(out.text(), "") << static_cast<int>(form);
        EXPECT_EQ(err.text(), "quorlin-search: /x/locked.bin: Error during Reading !\n");
    }
}

// A file with far more hits than are kept at once is written as it is
// searched: the lines come in the order found, on one thread and on
// several, and -c and -l count and name it once.
TEST(CliSearchTest, FileWithManyHitsIsWrittenInTheOrderFound)
{
    TempDir dir;
    std::string many;
    std::string expected = dir.path() + "/a.txt:1:3:x e\n";
    for (int line = 1; line <= 10000; ++line) {
        many += "e e\n";
        for (const int column : {1, 3})
            expected += dir.path() + "/b.txt:" + std::to_string(line) + ":" + std::to_string(column) + ":e e\n";
    }
    expected += dir.path() + "/c.txt:1:1:e\n";
    dir.write("a.txt", "x e\n");
    dir.write("b.txt", many);
    dir.write("c.txt", "e\n");
    for (const int threads : {1, 4}) {
        CliOptions options = searchOf("e", dir.path());
        options.threads = threads;
        const RunResult plain = runCli(options);
        EXPECT_EQ(plain.status, ExitFound);
        EXPECT_TRUE(plain.out == expected) << threads << " threads";
        options.form = OutputForm::Counts;
        EXPECT_EQ(runCli(options).out,
                  dir.path() + "/a.txt:1\n" + dir.path() + "/b.txt:10000\n" + dir.path() + "/c.txt:1\n");
        options.form = OutputForm::FilesWithMatches;
        EXPECT_EQ(runCli(options).out, dir.path() + "/a.txt\n" + dir.path() + "/b.txt\n" + dir.path() + "/c.txt\n");
    }
    // Named on their own, as they stand.
    CliOptions named = searchOf("e", dir.path() + "/a.txt");
    named.paths = {dir.path() + "/a.txt", dir.path() + "/b.txt", dir.path() + "/c.txt"};
    EXPECT_TRUE(runCli(named).out == expected);
}

TEST(CliSearchTest, DirectoryThatCannotBeListedIsNamedOnStandardError)
{
    SearchTree tree;
    StringOutput out;
    StringOutput err;
    CliSearch search(searchOf("foo", tree.root), CliStreams{out, err, nullptr, false});
    search.searchUnlisted("/x/closed", EACCES);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(err.text(), "quorlin-search: cannot list /x/closed: " + std::string(std::strerror(EACCES)) + "\n");
}

// Every directory of a tree far deeper than the longest path is searched,
// on one thread and on several, and nothing is said to be unlisted.
TEST(CliSearchTest, TreeDeeperThanTheLongestPathIsSearchedWhole)
{
    TempDir dir;
    constexpr int kLevels = 40;  // some 8,000 bytes of path
    testing::DeepChain chain(dir.path(), kLevels, std::string(200, 'd'));
    ASSERT_EQ(chain.depth(), kLevels);
    std::string expected;
    for (int level = 0; level <= kLevels; level += 4) {
        chain.write(level, "f.txt", "a needle\n");
        expected += chain.path(level) + "/f.txt:1:3:a needle\n";
    }
    for (const int threads : {1, 4}) {
        CliOptions options = searchOf("needle", dir.path());
        options.threads = threads;
        const RunResult result = runCli(options);
        EXPECT_EQ(result.status, ExitFound);
        EXPECT_TRUE(result.out == expected) << threads << " threads";
        EXPECT_EQ(result.err, "");
    }
}

// Runs a search with `input` as what "-" reads.
RunResult runWithInput(const CliOptions& options, const std::string& input, bool color = false,
                       const ColorScheme& colors = {})
{
    TempDir dir;
    const std::string path = dir.write("input", input);
    const platform::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    StringOutput out;
    StringOutput err;
    CliSearch search(options, CliStreams{out, err, nullptr, false, color, fd.get(), colors});
    const int status = search.run();
    return {status, out.text(), err.text()};
}

// A file large enough to be searched in parts, named on its own or read
// from standard input, gives on several threads what it gives on one, in
// every form of output.
TEST(CliSearchTest, LargeFileNamedOnItsOwnGivesOnEveryThreadWhatItGivesOnOne)
{
    TempDir dir;
    std::string text;
    for (int line = 0; text.size() <= static_cast<std::size_t>(FileParts::kSplitFrom) + 100000; ++line) {
        text += std::string(static_cast<std::size_t>(20 + line % 97), 'x');
        text += line % 61 == 0 ? " needle needle" : "";
        text += line % 7 == 0 ? "\r\n" : "\n";
    }
    const std::string path = dir.write("large.txt", text);
    CliOptions named = searchOf("needle", path);
    CliOptions input = named;
    input.paths = {"-"};
    for (const OutputForm form : {OutputForm::Plain, OutputForm::Json, OutputForm::Counts}) {
        named.form = input.form = form;
        named.threads = input.threads = 1;
        const RunResult one = runCli(named);
        const RunResult oneFromInput = runWithInput(input, text);
        ASSERT_EQ(one.status, ExitFound);
        for (const int threads : {2, 5}) {
            named.threads = input.threads = threads;
            const RunResult several = runCli(named);
            EXPECT_EQ(several.status, ExitFound);
            EXPECT_TRUE(several.out == one.out) << threads << " threads, form " << static_cast<int>(form);
            EXPECT_TRUE(runWithInput(input, text).out == oneFromInput.out)
                << threads << " threads, standard input, form " << static_cast<int>(form);
        }
    }
}

TEST(CliSearchTest, PathsInTheirOrderAndNamedFilesWhateverThePatterns)
{
    SearchTree tree;
    const std::string& r = tree.root;
    CliOptions options = searchOf("foo", r + "/sub/b.txt");
    options.patternText = "*.none";
    options.caseSensitive = true;
    options.paths = {r + "/sub/b.txt", "-", r + "/sub", r + "/other.h", r + "/./a.c"};
    const RunResult result = runWithInput(options, "no\nfoo and foo\n");
    EXPECT_EQ(result.status, ExitFound) << result.err;
    // The directory is walked with the patterns (nothing matches there);
    // the files named on their own are searched all the same.
    EXPECT_EQ(result.out, r + "/sub/b.txt:2:2:xfoo \"q\"\\\n"
                          "(standard input):2:1:foo and foo\n"
                          "(standard input):2:9:foo and foo\n" +
                              r + "/a.c:2:1:foo FOO fOo\n");
    EXPECT_EQ(result.err, "");

    options.paths = {r + "/missing.txt", r + "/a.c"};
    EXPECT_EQ(runCli(options).status, ExitFailed);
    options.paths = {"-"};
    EXPECT_EQ(runWithInput(options, "").status, ExitNothingFound);
    EXPECT_EQ(runWithInput(options, "").out, "");
}

TEST(CliSearchTest, NamesCountsAndNullsForTheShell)
{
    SearchTree tree;
    const std::string& r = tree.root;
    CliOptions options = searchOf("foo", r);
    options.form = OutputForm::FilesWithMatches;
    EXPECT_EQ(runCli(options).out, r + "/a.c\n" + r + "/sub/b.txt\n" + r + "/sub/bin.dat\n");
    options.nullAfterPath = true;
    EXPECT_EQ(runCli(options).out, r + "/a.c" + '\0' + r + "/sub/b.txt" + '\0' + r + "/sub/bin.dat" + '\0');

    // Three hits in one line count one line, as grep counts.
    options.form = OutputForm::Counts;
    options.nullAfterPath = false;
    options.paths = {r, "-"};
    EXPECT_EQ(runWithInput(options, "foo\nfoo foo\nbar\n").out,
              r + "/a.c:1\n" + r + "/sub/b.txt:1\n" + r + "/sub/bin.dat:1\n(standard input):2\n");
    options.nullAfterPath = true;
    options.paths = {r + "/a.c"};
    EXPECT_EQ(runCli(options).out, r + "/a.c" + '\0' + "1\n");

    options.form = OutputForm::Plain;
    EXPECT_EQ(runCli(options).out.substr(0, r.size() + 9), r + "/a.c" + '\0' + "2:1:");
}

TEST(CliSearchTest, ColoursAsGrepShowsThem)
{
    TempDir dir;
    const std::string file = dir.write("c.txt", "say foo, foo\n");
    CliOptions options = searchOf("foo", file);
    const std::string path = "\33[35m\33[K" + file + "\33[m\33[K";
    const std::string colon = "\33[36m\33[K:\33[m\33[K";
    const auto number = [](int n) { return "\33[32m\33[K" + std::to_string(n) + "\33[m\33[K"; };
    const std::string hit = "\33[01;31m\33[Kfoo\33[m\33[K";
    EXPECT_EQ(runWithInput(options, "", true).out,
              path + colon + number(1) + colon + number(5) + colon + "say " + hit + ", foo\n" + path + colon +
                  number(1) + colon + number(10) + colon + "say foo, " + hit + "\n");
    options.form = OutputForm::Counts;
    EXPECT_EQ(runWithInput(options, "", true).out, path + colon + "1\n");
    options.form = OutputForm::FilesWithMatches;
    options.nullAfterPath = true;
    EXPECT_EQ(runWithInput(options, "", true).out, path + '\0');
    // DOS text is converted piece by piece, so the mark stays on the hit.
    const std::string dos = dir.write("dos.txt", "K\x84se \x84\x84 x\r\n");
    options = searchOf("\xc3\xa4\xc3\xa4", dos);
    options.dosText = true;
    const std::string out = runWithInput(options, "", true).out;
    EXPECT_NE(out.find(colon + "K\xc3\xa4se \33[01;31m\33[K\xc3\xa4\xc3\xa4\33[m\33[K x\n"), std::string::npos) << out;
}

TEST(CliSearchTest, GrepColorsChangeTheColours)
{
    struct Case {
        const char* grepColors;
        const char* hit;
        const char* path;
        const char* number;
        const char* separator;
        bool eraseLine;
    };
    const Case cases[] = {
        {nullptr, "01;31", "35", "32", "36", true},
        {"", "01;31", "35", "32", "36", true},
        {"ms=01;32:fn=34:ln=33:se=35", "01;32", "34", "33", "35", true},
        {"mt=4:ne", "4", "35", "32", "36", false},
        {"ms=1:mt=7", "7", "35", "32", "36", true},
        // Empty leaves a piece plain; what this program has no piece for,
        // and values no terminal takes, are passed over.
        {"fn=:sl=1:cx=2:bn=5:rv:mc=3", "01;31", "", "32", "36", true},
        {"ms=1;x:fn=\33[1m:ln=3::se", "01;31", "35", "3", "36", true},
    };
    for (const Case& c : cases) {
        const ColorScheme colors = colorSchemeOf(c.grepColors);
        const std::string name = c.grepColors != nullptr ? c.grepColors : "(none)";
        EXPECT_EQ(colors.hit, c.hit) << name;
        EXPECT_EQ(colors.path, c.path) << name;
        EXPECT_EQ(colors.number, c.number) << name;
        EXPECT_EQ(colors.separator, c.separator) << name;
        EXPECT_EQ(colors.eraseLine, c.eraseLine) << name;
    }

    TempDir dir;
    const std::string file = dir.write("c.txt", "a foo\n");
    CliOptions options = searchOf("foo", file);
    EXPECT_EQ(runWithInput(options, "", true, colorSchemeOf("fn=:ln=33:se=:ms=4:ne")).out,
              file + ":\33[33m1\33[m:\33[33m3\33[m:a \33[4mfoo\33[m\n");
    // Nothing left to colour is the plain line.
    EXPECT_EQ(runWithInput(options, "", true, colorSchemeOf("fn=:ln=:se=:ms=")).out, file + ":1:3:a foo\n");
}

TEST(CliSearchTest, APipeNamedAsAPathIsReadAsAStream)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        const platform::FileDescriptor fd(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
        const std::string text = "one\ntwo foo\n";
        EXPECT_EQ(::write(fd.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
    });
    const RunResult result = runCli(searchOf("foo", fifo));
    writer.join();
    EXPECT_EQ(result.status, ExitFound);
    EXPECT_EQ(result.out, fifo + ":2:5:two foo\n");
}

TEST(CliSearchTest, NamedFilesStandUnderTheirDirectoryInTheReport)
{
    SearchTree tree;
    TempDir out;
    CliOptions options = searchOf("foo", tree.root + "/a.c");
    options.paths.push_back(tree.root + "/sub/b.txt");
    options.form = OutputForm::Report;
    options.report.fileName = out.file("named.fnd");
    options.report.includePath = false;
    options.report.withHeader = false;
    ASSERT_EQ(runCli(options).status, ExitFound);
    // Without paths the rows of the directories name them.
    const std::string report = readFile(options.report.fileName);
    const std::size_t sub = report.find(tree.root + "/sub/\r\nb.txt ");
    EXPECT_TRUE(report.starts_with(tree.root + "/\r\na.c ")) << report;
    EXPECT_NE(sub, std::string::npos) << report;
}

TEST(CliSearchTest, WholeComputerRequestTakesEveryRootWithSubdirectories)
{
    const std::string roots = wholeComputerPathText();
    EXPECT_TRUE(roots.starts_with("/")) << roots;
    CliOptions options;
    options.searchText = "x";
    options.wholeComputer = true;
    options.includeSubdirectories = false;
    const auto request = makeRequest(options);
    EXPECT_EQ(request->pathText(), roots);
    EXPECT_TRUE(request->includeSubdirectories());
    EXPECT_TRUE(request->wholeComputer());
}

// Sets the abort flag the first time anything is written to it: the
// progress line's first text, before any file has been read.
class AbortingOutput final : public TextOutput {
public:
    void write(std::string_view text) override
    {
        if (flag != nullptr)
            flag->store(1);
        m_text += text;
    }
    std::atomic<int>* flag = nullptr;
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

TEST(CliSearchTest, AbortKeepsWhatWasFoundAndSaysSo)
{
    SearchTree tree;
    const CliOptions options = searchOf("foo", tree.root);
    StringOutput out;
    AbortingOutput err;
    ProgressLine progress(err, 80, 0);
    CliSearch search(options, CliStreams{out, err, &progress, false});
    err.flag = &search.abortFlag();
    const int status = search.run();
    EXPECT_EQ(status, ExitNothingFound);
    EXPECT_EQ(out.text(), "");
    EXPECT_TRUE(err.text().ends_with("\rSearch aborted !\n")) << err.text();
}

// The engine's records, collected as the window would get them.
class CollectingSink final : public SearchNotificationSink {
public:
    void searchStatus(std::unique_ptr<std::string>) override {}
    void searchFile(std::unique_ptr<FoundFile> record) override { records.push_back(std::move(record)); }
    void searchDone() override {}
    std::vector<std::unique_ptr<FoundFile>> records;
};

TEST(CliSearchTest, ReportIsTheReportWritersOutput)
{
    SearchTree tree;
    TempDir out;
    ReportOptions namesOnly;
    namesOnly.fileNamesOnly = true;
    namesOnly.size = false;
    for (const ReportOptions& choice : {ReportOptions{}, namesOnly}) {
        CliOptions options = searchOf("foo", tree.root);
        options.form = OutputForm::Report;
        options.report = choice;
        options.report.fileName = out.file("cli.fnd");
        const RunResult result = runCli(options);
        EXPECT_EQ(result.status, ExitFound);
        EXPECT_EQ(result.out, "");

        const auto request = makeRequest(options);
        ASSERT_EQ(request->prepare(), 1);
        CollectingSink sink;
        SearchWorker worker;
        worker.start(*request, sink, 2);
        worker.waitForEnd(std::chrono::minutes(1));
        std::vector<const FoundFile*> rows;
        for (const auto& record : sink.records)
            rows.push_back(record.get());
        ReportOptions expected = options.report;
        expected.fileName = out.file("writer.fnd");
        const ReportHeader header{request->pathText(), request->patternText(), request->searchText()};
        ASSERT_TRUE(writeFileReport(header, rows, expected).ok());

        const std::string report = readFile(out.file("cli.fnd"));
        EXPECT_EQ(report, readFile(expected.fileName));
        EXPECT_TRUE(report.starts_with(choice.withHeader ? "Quorliner results\r\n" : "")) << report;
        // Equal to the writer's report of what the engine found, and that
        // was something (full paths may be cut to their column, so the
        // report's text is not searched for names).
        EXPECT_FALSE(rows.empty());
    }
}

} // namespace
} // namespace quorliner
