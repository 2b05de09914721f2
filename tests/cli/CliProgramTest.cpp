// Runs the built program, as a script would.

#include "cli/CliFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <regex>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace quorliner {
namespace {

using testing::readFile;
using testing::SearchTree;

struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `all` (its program looked up in PATH unless it holds a "/"), with
// standard input from the file `input`.
ProgramResult runCommand(std::vector<std::string> all, const std::string& scratch,
                         const std::string& input = "/dev/null")
{
    const std::string program = all.front();
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const std::string outPath = scratch + "/stdout";
    const std::string errPath = scratch + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ProgramResult result;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int wait = 0;
    waitpid(pid, &wait, 0);
    result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

ProgramResult runProgram(const std::vector<std::string>& arguments, const std::string& scratch,
                         const std::string& input = "/dev/null")
{
    std::vector<std::string> all{std::string(QUORLINER_BIN_DIR) + "/quorlin-search"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runCommand(std::move(all), scratch, input);
}

std::vector<std::string> sortedLines(const std::string& text, char end = '\n')
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t stop; (stop = text.find(end, start)) != std::string::npos; start = stop + 1)
        lines.push_back(text.substr(start, stop - start));
    EXPECT_EQ(start, text.size()) << "the last line has no end";
    std::sort(lines.begin(), lines.end());
    return lines;
}

// PATH:LINE:COLUMN:TEXT without its column, as grep -Hn writes it. Colours
// hold no ":", so the third field goes whatever colours the line has.
std::string withoutColumns(const std::string& text)
{
    static const std::regex column("^([^:\n]*:[^:\n]*:)[^:\n]*:", std::regex::multiline);
    return std::regex_replace(text, column, "$1");
}

TEST(CliProgramTest, ExitStatusAndOutputs)
{
    SearchTree tree;
    const std::string scratch = tree.dir.path();
    const std::string& r = tree.root;

    const ProgramResult found = runProgram({"-s", "-p", "*.c,*.txt", "foo", r}, scratch);
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, r + "/a.c:2:1:foo FOO fOo\n" + r + "/sub/b.txt:2:2:xfoo \"q\"\\\n");
    EXPECT_EQ(found.err, "");  // no progress line: standard error is no terminal

    const ProgramResult json = runProgram({"--json", "--no-subdirectories", "FOO", r}, scratch);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.find("{\"path\":\"" + r + "/a.c\",\"line\":2,\"start\":0,"), 0u) << json.out;

    const ProgramResult report = runProgram({"--report", scratch + "/out.fnd", "--language=de", "foo", r}, scratch);
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out, "");
    EXPECT_TRUE(readFile(scratch + "/out.fnd").starts_with("Quorliner Suchergebnisse\r\nSuchpfad  : " + r + "\r\n"));

    const ProgramResult nothing = runProgram({"absent", r}, scratch);
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.out, "");

    const ProgramResult rejected = runProgram({"foo", r + "/missing"}, scratch);
    EXPECT_EQ(rejected.status, 2);
    EXPECT_EQ(rejected.err, "quorlin-search: Invalid Searchpath !\n");

    const ProgramResult badOption = runProgram({"--bogus", "foo", r}, scratch);
    EXPECT_EQ(badOption.status, 2);
    EXPECT_NE(badOption.err.find("unknown option --bogus"), std::string::npos) << badOption.err;
    EXPECT_NE(badOption.err.find("usage: quorlin-search"), std::string::npos) << badOption.err;

    const ProgramResult help = runProgram({"--help"}, scratch);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("1-based as in grep"), std::string::npos);
}

// One hit in a line at most, LF line ends and short lines: where grep and
// this program agree on every byte but the column.
struct GrepTree {
    testing::TempDir dir;
    std::string root = dir.path() + "/tree";

    GrepTree()
    {
        dir.write("tree/a.c", "int foo;\nno\nreturn foo(1);\n");
        dir.write("tree/b.h", "nothing\n");
        dir.write("tree/sub/c.txt", "xfoo\n");
        dir.write("tree/sub/with blank.txt", "  foo\n");
        dir.write("tree/sub/deeper/d.md", "a\nb\nfoo\n");
        dir.write("input", "first\nfoo here\n");
    }
};

class AgainstGrep : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (runCommand({"grep", "--version"}, tree.dir.path()).out.find("GNU grep") == std::string::npos)
            GTEST_SKIP() << "GNU grep is not installed";
        // The colours of whoever runs the tests are theirs alone.
        if (const char* colors = std::getenv("GREP_COLORS"))
            m_grepColors = colors;
        unsetenv("GREP_COLORS");
    }
    void TearDown() override
    {
        if (m_grepColors)
            setenv("GREP_COLORS", m_grepColors->c_str(), 1);
    }

    ProgramResult ours(const std::vector<std::string>& arguments, const std::string& input = "/dev/null")
    {
        return runProgram(arguments, tree.dir.path(), input);
    }
    ProgramResult grep(std::vector<std::string> arguments, const std::string& input = "/dev/null")
    {
        arguments.insert(arguments.begin(), "grep");
        return runCommand(std::move(arguments), tree.dir.path(), input);
    }

    GrepTree tree;
    std::optional<std::string> m_grepColors;
};

TEST_F(AgainstGrep, HitsNamesCountsAndNulls)
{
    const std::string& r = tree.root;
    const ProgramResult hits = ours({"-s", "foo", r});
    EXPECT_EQ(hits.status, 0) << hits.err;
    EXPECT_EQ(sortedLines(withoutColumns(hits.out)), sortedLines(grep({"-rHn", "foo", r}).out));

    EXPECT_EQ(sortedLines(ours({"-l", "foo", r}).out), sortedLines(grep({"-rl", "foo", r}).out));
    EXPECT_EQ(sortedLines(ours({"--files-with-matches", "--null", "foo", r}).out, '\0'),
              sortedLines(grep({"-rlZ", "foo", r}).out, '\0'));

    // grep also counts the files without hits; this program lists only
    // the files it found, as ripgrep does.
    std::string counted;
    for (const std::string& line : sortedLines(grep({"-rc", "foo", r}).out)) {
        if (!line.ends_with(":0"))
            counted += line + "\n";
    }
    EXPECT_EQ(sortedLines(ours({"-c", "foo", r}).out), sortedLines(counted));
    EXPECT_EQ(ours({"-cZ", "foo", r + "/a.c"}).out, grep({"-cZH", "foo", r + "/a.c"}).out);
    EXPECT_EQ(withoutColumns(ours({"foo", r + "/a.c"}).out), grep({"-Hn", "foo", r + "/a.c"}).out);
}

TEST_F(AgainstGrep, FilesAndStandardInputWhateverThePatterns)
{
    const std::string& r = tree.root;
    const std::string input = tree.dir.file("input");
    // A named file needs no pattern that matches it.
    const ProgramResult named = ours({"-p", "*.none", "foo", r + "/sub/c.txt", r + "/a.c"});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(withoutColumns(named.out), grep({"-Hn", "foo", r + "/sub/c.txt", r + "/a.c"}).out);

    const ProgramResult piped = ours({"foo", "-"}, input);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(withoutColumns(piped.out), grep({"-Hn", "foo", "-"}, input).out);
    EXPECT_EQ(piped.out, "(standard input):2:1:foo here\n");
    // Without a PATH a pipeline's input is searched.
    EXPECT_EQ(ours({"foo"}, input).out, piped.out);
    EXPECT_EQ(ours({"-l", "foo"}, input).out, grep({"-l", "foo"}, input).out);
    EXPECT_EQ(ours({"absent", "-"}, input).status, 1);
}

TEST_F(AgainstGrep, Colours)
{
    const std::string file = tree.root + "/a.c";
    EXPECT_EQ(withoutColumns(ours({"--color=always", "foo", file}).out),
              grep({"--color=always", "-Hn", "foo", file}).out);
    EXPECT_EQ(ours({"--color=always", "-l", "foo", file}).out, grep({"--color=always", "-l", "foo", file}).out);
    EXPECT_EQ(ours({"--color=always", "-c", "foo", file}).out, grep({"--color=always", "-cH", "foo", file}).out);
    // Not on a terminal, and not when told not to.
    EXPECT_EQ(ours({"foo", file}).out.find('\33'), std::string::npos);
    EXPECT_EQ(ours({"--color=never", "foo", file}).out.find('\33'), std::string::npos);

    // GREP_COLORS, as grep takes it.
    for (const char* colors : {"ms=04;32:fn=34:ln=33:se=35", "mt=7:fn=:ne"}) {
        setenv("GREP_COLORS", colors, 1);
        EXPECT_EQ(withoutColumns(ours({"--color=always", "foo", file}).out),
                  grep({"--color=always", "-Hn", "foo", file}).out)
            << colors;
        EXPECT_EQ(ours({"--color=always", "-c", "foo", file}).out, grep({"--color=always", "-cH", "foo", file}).out)
            << colors;
    }
}

TEST(CliProgramTest, VersionManualAndHelp)
{
    testing::TempDir scratch;
    const ProgramResult version = runProgram({"--version"}, scratch.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quorlin-search (Quorliner) 2.11\n");
    // The manual page stands beside the program, made from the help.
    const std::string manual = readFile(std::string(QUORLINER_BIN_DIR) + "/quorlin-search.1");
    EXPECT_TRUE(manual.starts_with(".TH QUORLIN-SEARCH 1")) << manual.substr(0, 80);
    EXPECT_NE(manual.find("\\-\\-files\\-with\\-matches"), std::string::npos);
    const ProgramResult help = runProgram({"-h"}, scratch.path());
    EXPECT_NE(help.out.find("-Z, --null"), std::string::npos);
}

} // namespace
} // namespace quorliner
