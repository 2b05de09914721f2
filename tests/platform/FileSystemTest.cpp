#include "platform/FileSystem.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

namespace quorliner::platform {
namespace {

using quorliner::testing::namesIn;
using quorliner::testing::readFile;
using quorliner::testing::runAsOrdinaryUser;
using quorliner::testing::TempDir;

mode_t permissionsOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(FileErrors, RealFailuresAreToldByTheirKind)
{
    TempDir dir;
    const std::string file = dir.write("file", "x");
    const std::string full = dir / "full";
    ASSERT_EQ(mkdir(full.c_str(), 0755), 0);
    dir.write("full/inside", "");
    const std::string longName(300, 'n');

    struct Case {
        const char* what;
        std::function<FileError()> operation;
        FileError expected;
    };
    const std::vector<Case> cases = {
        {"copy from a missing file", [&] { return copyFile(dir / "missing", dir / "t", false); }, FileError::FileNotFound},
        {"delete a missing file", [&] { return deleteFile(dir / "missing"); }, FileError::FileNotFound},
        {"directory in a missing one", [&] { return createDirectory(dir / "missing/sub"); }, FileError::FileNotFound},
        {"path through a file", [&] { return createDirectory(file + "/sub"); }, FileError::InvalidPath},
        {"copy to a path through a file", [&] { return copyFile(file, file + "/t", false); }, FileError::InvalidPath},
        {"remove a file as a directory", [&] { return removeDirectory(file); }, FileError::InvalidPath},
        {"name too long", [&] { return createDirectory(dir / longName); }, FileError::InvalidPath},
        {"delete a directory as a file", [&] { return deleteFile(full); }, FileError::AccessDenied},
        {"copy a directory", [&] { return copyFile(full, dir / "t", false); }, FileError::AccessDenied},
        {"remove a directory that is not empty", [&] { return removeDirectory(full); }, FileError::Other},
        {"create an existing directory", [&] { return createDirectory(full); }, FileError::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.operation(), c.expected) << c.what;
    EXPECT_TRUE(fileExists(file));
    EXPECT_TRUE(directoryExists(full));
}

TEST(FileErrors, ReadOnlyDirectoryDeniesAccess)
{
    TempDir dir;
    runAsOrdinaryUser({dir.path()}, [&] {
        const std::string source = dir.write("source", "x");
        const std::string readOnly = dir / "ro";
        ASSERT_EQ(mkdir(readOnly.c_str(), 0555), 0);
        EXPECT_EQ(createDirectory(readOnly + "/sub"), FileError::AccessDenied);
        EXPECT_EQ(copyFile(source, readOnly + "/t", false), FileError::AccessDenied);
        EXPECT_EQ(copyFile(source, readOnly + "/t", true), FileError::AccessDenied);
    });
}

TEST(CopyFile, CopiesContentsAndPermissionBits)
{
    TempDir dir;
    std::string contents;
    for (int i = 0; i < 200'000; ++i)
        contents.push_back(static_cast<char>(i * 7));  // more than one buffer, NULs included
    const std::string program = dir.write("program", contents);
    ASSERT_EQ(chmod(program.c_str(), 0751), 0);

    const mode_t oldMask = umask(077);  // the copy must not lose bits to the umask
    EXPECT_EQ(copyFile(program, dir / "fresh", true), FileError::None);
    dir.write("replaced", "old contents");
    EXPECT_EQ(copyFile(program, dir / "replaced", false), FileError::None);
    umask(oldMask);

    for (const char* name : {"fresh", "replaced"}) {
        EXPECT_EQ(readFile(dir / name), contents) << name;
        EXPECT_EQ(permissionsOf(dir / name), 0751u) << name;
    }
    // No temporary files left beside the targets.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"fresh", "program", "replaced"}));
}

TEST(CopyFile, FailIfExistsLeavesTheTargetAlone)
{
    TempDir dir;
    const std::string source = dir.write("source", "new");
    const std::string target = dir.write("target", "old");
    EXPECT_NE(copyFile(source, target, true), FileError::None);
    EXPECT_EQ(readFile(target), "old");
}

TEST(CopyFile, ReadOnlyTargetIsRefused)
{
    TempDir dir;
    runAsOrdinaryUser({dir.path()}, [&] {
        const std::string source = dir.write("source", "new");
        const std::string target = dir.write("target", "old");
        ASSERT_EQ(chmod(target.c_str(), 0444), 0);
        EXPECT_EQ(copyFile(source, target, false), FileError::AccessDenied);
        EXPECT_EQ(readFile(target), "old");
    });
}

TEST(CopyFile, FifoSourceIsRefusedWithoutWaiting)
{
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    EXPECT_EQ(copyFile(dir / "fifo", dir / "t", false), FileError::InvalidPath);
    EXPECT_FALSE(fileExists(dir / "t"));
}

// A copy cut short by a full disk (here: the file-size limit) is a failure
// and leaves no half-written file: a new target is removed, an old one is
// kept as it was.
TEST(CopyFile, HalfWrittenCopyIsAFailureAndLeavesNothingBehind)
{
    TempDir dir;
    const std::string source = dir.write("source", std::string(100'000, 's'));
    dir.write("old", "old contents");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // get EFBIG instead of the signal
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool newFailed = copyFile(source, dir / "new", true) == FileError::DiskFull;
        const bool oldFailed = copyFile(source, dir / "old", false) == FileError::DiskFull;
        _exit(newFailed && oldFailed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a cut-short copy was not reported as disk full";
    EXPECT_FALSE(fileExists(dir / "new"));
    EXPECT_EQ(readFile(dir / "old"), "old contents");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"old", "source"}));
}

TEST(FileSystem, CreatesAndRemovesDirectoriesAndFiles)
{
    TempDir dir;
    const std::string sub = dir / "sub";
    EXPECT_EQ(createDirectory(sub), FileError::None);
    EXPECT_TRUE(directoryExists(sub));
    const std::string file = dir.write("sub/file", "x");
    EXPECT_EQ(deleteFile(file), FileError::None);
    EXPECT_FALSE(fileExists(file));
    EXPECT_EQ(removeDirectory(sub), FileError::None);
    EXPECT_FALSE(directoryExists(sub));
}

TEST(FileSystem, ExistenceFollowsLinksAndTellsKinds)
{
    TempDir dir;
    const std::string file = dir.write("file", "x");
    ASSERT_EQ(symlink("file", (dir / "link").c_str()), 0);
    ASSERT_EQ(symlink("missing", (dir / "dangling").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);

    EXPECT_TRUE(fileExists(file));
    EXPECT_TRUE(fileExists(dir / "link"));
    EXPECT_FALSE(fileExists(dir / "dangling"));
    EXPECT_FALSE(fileExists(dir / "fifo"));
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_TRUE(directoryExists(dir.path()));
    EXPECT_FALSE(directoryExists(file));
    EXPECT_FALSE(directoryExists(dir / "missing"));
}

} // namespace
} // namespace quorliner::platform
