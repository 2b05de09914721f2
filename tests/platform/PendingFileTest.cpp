#include "platform/PendingFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorliner::testing {
namespace {

void writeAll(int fd, const std::string& bytes)
{
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// A process id that no process has any more: a child that has ended and
// been reaped.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

bool fileSystemHasUnnamedFiles(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void makeOld(const std::string& path)
{
    const struct timespec times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST(PendingFileTest, CommitReplacesTheTargetAndLeavesNothingElse)
{
    TempDir dir;
    writeFile(dir.file("settings"), "old");
    {
        platform::PendingFile file(dir.file("settings"));
        ASSERT_GE(file.fd(), 0);
        writeAll(file.fd(), "new");
        EXPECT_EQ(readFile(dir.file("settings")), "old");
        EXPECT_EQ(file.commit(), 0);
    }
    EXPECT_EQ(readFile(dir.file("settings")), "new");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"settings"});
}

TEST(PendingFileTest, AFileNeverCommittedOrFailingToCommitIsGone)
{
    TempDir dir;
    writeFile(dir.file("settings"), "old");
    {
        platform::PendingFile file(dir.file("settings"));
        writeAll(file.fd(), "half");
    }
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"settings"});

    // A directory in the target's place: the rename fails.
    std::filesystem::create_directory(dir.file("folder"));
    writeFile(dir.file("folder/inside"), "");
    platform::PendingFile file(dir.file("folder"));
    writeAll(file.fd(), "new");
    EXPECT_NE(file.commit(), 0);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"folder", "settings"}));
    EXPECT_EQ(readFile(dir.file("settings")), "old");
}

// A kill -9 between creating the new file and renaming it: the unnamed
// file leaves nothing behind.
TEST(PendingFileTest, ACrashBeforeTheRenameLeavesNothingBehind)
{
    TempDir dir;
    if (!fileSystemHasUnnamedFiles(dir.path()))
        GTEST_SKIP() << "the file system of the temporary directory has no unnamed files";
    writeFile(dir.file("Quorlin.cfg"), "old");
    const pid_t child = ::fork();
    if (child == 0) {
        platform::PendingFile file(dir.file("Quorlin.cfg"));
        if (file.fd() >= 0 && ::write(file.fd(), "new", 3) == 3 && ::fsync(file.fd()) == 0)
            ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Quorlin.cfg"});
    EXPECT_EQ(readFile(dir.file("Quorlin.cfg")), "old");
}

// Where a named file was left by a crashed run, the next start removes it;
// what another run may still be writing stays.
TEST(PendingFileTest, StaleTemporariesOfEndedRunsAreRemoved)
{
    TempDir dir;
    const std::string ended = std::to_string(endedProcess());
    const std::string running = std::to_string(::getpid());
    const std::vector<std::string> stale = {"Quorlin.cfg.new-" + ended + "-0", "Quorlin.cfg.new-" + ended + "-17"};
    const std::vector<std::string> kept = {
        "Quorlin.cfg",
        "Quorlin.cfg.new-" + running + "-0",     // its run goes on
        "Quorlin.cfg.new-" + ended + "-x",       // no name of ours
        "Quorlin.cfg.new-" + ended + "-0.bak",
        "Quorlin.cfg.new--0",
        "other.cfg.new-" + ended + "-0",         // another file's
        "Quorlin.cfg.new-" + ended + "-1",       // written just now
    };
    for (const std::string& name : stale)
        writeFile(dir.file(name), "x");
    for (const std::string& name : kept)
        writeFile(dir.file(name), "x");
    for (const std::string& name : stale)
        makeOld(dir.file(name));
    for (std::size_t k = 0; k + 1 < kept.size(); ++k)
        makeOld(dir.file(kept[k]));

    platform::removeStaleTemporaries(dir.file("Quorlin.cfg"));
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path()), expected);
}

} // namespace
} // namespace quorliner::testing
