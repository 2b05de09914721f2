// Runs the built program, as a script would.

#include "cli/CliFixture.h"

#include <gtest/gtest.h>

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

ProgramResult runProgram(const std::vector<std::string>& arguments, const std::string& scratch)
{
    const std::string program = std::string(QUORLINER_BIN_DIR) + "/quorlin-search";
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const std::string outPath = scratch + "/stdout";
    const std::string errPath = scratch + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ProgramResult result;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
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

} // namespace
} // namespace quorliner
