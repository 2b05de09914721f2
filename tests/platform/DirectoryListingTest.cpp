#include "platform/DirectoryListing.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

namespace quorliner::platform {
namespace {

using quorliner::testing::runAsOrdinaryUser;
using quorliner::testing::TempDir;

std::vector<std::string> namesOf(const std::vector<DirEntry>& entries)
{
    std::vector<std::string> names;
    for (const DirEntry& entry : entries)
        names.push_back(entry.name);
    return names;
}

const DirEntry* find(const std::vector<DirEntry>& entries, const std::string& name)
{
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const DirEntry& entry) { return entry.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

void setTimes(const std::string& path, time_t access, time_t write)
{
    const timespec times[2] = {{access, 0}, {write, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A directory with one of each kind of entry that a walk can meet.
class ListingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.write("beta", "0123456789");
        m_dir.write("Alpha", "A");
        m_dir.write("alpha", "a");
        m_dir.write("ALPHA", "AA");
        m_dir.write("zeta", "");
        m_dir.write("\xC3\x84pfel", "");  // Äpfel
        m_dir.write("\xC3\xA4rger", "");  // ärger
        m_dir.write("new\nline", "");
        m_dir.write("bad\xFFname", "");
        ASSERT_EQ(mkdir((m_dir / "Sub").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((m_dir / "locked").c_str(), 0), 0);
        ASSERT_EQ(mkfifo((m_dir / "fifo").c_str(), 0644), 0);
        ASSERT_EQ(symlink("beta", (m_dir / "link-to-file").c_str()), 0);
        ASSERT_EQ(symlink("Sub", (m_dir / "link-to-dir").c_str()), 0);
        ASSERT_EQ(symlink("missing", (m_dir / "dangling").c_str()), 0);
        ASSERT_EQ(symlink("loop2", (m_dir / "loop1").c_str()), 0);
        ASSERT_EQ(symlink("loop1", (m_dir / "loop2").c_str()), 0);
        makeSocket(m_dir / "socket");
        setTimes(m_dir / "beta", 1'000'000'000, 1'100'000'000);
    }

    static void makeSocket(const std::string& path)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }

    TempDir m_dir;
};

TEST_F(ListingFixture, ListsFilesAndDirectoriesSortedWithoutCase)
{
    std::vector<DirEntry> entries;
    ASSERT_TRUE(listDirectory(m_dir.path(), entries));

    // Case-insensitive order with ties by bytes; FIFO, socket, dangling
    // link, link loop and link to a directory are left out; names with a
    // newline or invalid UTF-8 come as they are.
    const std::vector<std::string> expected = {
        "ALPHA", "Alpha", "alpha", "bad\xFFname", "beta", "link-to-file", "locked",
        "new\nline", "Sub", "zeta", "\xC3\x84pfel", "\xC3\xA4rger",
    };
    EXPECT_EQ(namesOf(entries), expected);
}

TEST_F(ListingFixture, SubdirectoriesForChoosingIncludeLinksToDirectories)
{
    std::vector<std::string> names;
    ASSERT_TRUE(listSubdirectories(m_dir.path(), names));
    // Files, the link to a file, dangling links and link loops stay out.
    EXPECT_EQ(names, (std::vector<std::string>{"link-to-dir", "locked", "Sub"}));
    EXPECT_FALSE(listSubdirectories(m_dir.path() + "/beta", names));
    EXPECT_TRUE(names.empty());
}

TEST_F(ListingFixture, ReportsKindsSizesAndTimes)
{
    std::vector<DirEntry> entries;
    ASSERT_TRUE(listDirectory(m_dir.path() + "/", entries));

    const DirEntry* beta = find(entries, "beta");
    ASSERT_NE(beta, nullptr);
    EXPECT_FALSE(beta->isDirectory);
    EXPECT_EQ(beta->size, 10u);
    EXPECT_EQ(beta->lastWrite, 1'100'000'000);
    EXPECT_EQ(beta->lastAccess, 1'000'000'000);
    // Birth time where the file system has one (it is now), else last write.
    EXPECT_TRUE(beta->creation == beta->lastWrite || beta->creation > 1'600'000'000) << beta->creation;

    // A link to a file is that file: its target's size and times.
    const DirEntry* link = find(entries, "link-to-file");
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->isDirectory);
    EXPECT_EQ(link->size, 10u);
    EXPECT_EQ(link->lastWrite, 1'100'000'000);

    for (const char* name : {"Sub", "locked"}) {
        const DirEntry* directory = find(entries, name);
        ASSERT_NE(directory, nullptr) << name;
        EXPECT_TRUE(directory->isDirectory) << name;
        EXPECT_FALSE(directory->isOtherDevice) << name;
    }
}

TEST_F(ListingFixture, KindsOnlyListingAgreesWithTheFullOneAndIsCompletedOnDemand)
{
    std::vector<DirEntry> full;
    ASSERT_TRUE(listDirectory(m_dir.path(), full));
    OpenDirectory opened(m_dir.path());
    std::vector<DirEntry> kinds;
    ASSERT_TRUE(opened.list(kinds, ListingDetail::Kinds));
    ASSERT_EQ(namesOf(kinds), namesOf(full));
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        DirEntry& entry = kinds[i];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.isDirectory, full[i].isDirectory);
        EXPECT_EQ(entry.isOtherDevice, full[i].isOtherDevice);
        EXPECT_EQ(entry.size, 0u);
        EXPECT_EQ(entry.lastWrite, 0);
        if (entry.isDirectory)
            continue;
        ASSERT_TRUE(opened.completeDetails(entry));
        EXPECT_EQ(entry.size, full[i].size);
        EXPECT_EQ(entry.lastWrite, full[i].lastWrite);
        EXPECT_EQ(entry.lastAccess, full[i].lastAccess);
        EXPECT_EQ(entry.creation, full[i].creation);
    }

    DirEntry gone;
    gone.name = "missing";
    EXPECT_FALSE(opened.completeDetails(gone));
    EXPECT_EQ(opened.openFile("missing"), -1);
}

TEST_F(ListingFixture, OpenedFilesGiveTheListedDetails)
{
    OpenDirectory opened(m_dir.path());
    const int fd = opened.openFile("link-to-file");
    ASSERT_GE(fd, 0);
    DirEntry entry;
    OpenedFileStatus status;
    EXPECT_TRUE(openedFileDetails(fd, entry, status));
    close(fd);
    EXPECT_EQ(entry.size, 10u);
    EXPECT_EQ(entry.lastWrite, 1'100'000'000);
    EXPECT_EQ(entry.lastAccess, 1'000'000'000);
    EXPECT_EQ(status.size, 10u);
    EXPECT_FALSE(status.sparse);

    // A FIFO in a file's place opens without blocking and is no file; nor
    // is a directory.
    for (const char* name : {"fifo", "Sub"}) {
        const int other = opened.openFile(name);
        ASSERT_GE(other, 0) << name;
        EXPECT_FALSE(openedFileDetails(other, entry, status)) << name;
        close(other);
    }
}

TEST(DirectoryListing, SparseFilesAreToldApart)
{
    TempDir dir;
    const int fd = open((dir / "holes").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const bool sized = ftruncate(fd, off_t{1} << 30) == 0;
    DirEntry entry;
    OpenedFileStatus status;
    const bool known = openedFileDetails(fd, entry, status);
    close(fd);
    if (!sized)
        GTEST_SKIP() << "the file system cannot hold a file this size";
    ASSERT_TRUE(known);
    EXPECT_TRUE(status.sparse);
    EXPECT_EQ(status.size, std::uint64_t{1} << 30);
}

TEST_F(ListingFixture, UnreadableDirectoryIsListedButCannotBeOpened)
{
    runAsOrdinaryUser({m_dir.path()}, [&] {
        std::vector<DirEntry> entries{DirEntry{}};
        EXPECT_FALSE(listDirectory(m_dir / "locked", entries));
        EXPECT_TRUE(entries.empty());
        EXPECT_FALSE(canListDirectory(m_dir / "locked"));
    });
}

TEST(DirectoryListing, FailsOnWhatIsNoDirectory)
{
    TempDir dir;
    const std::string file = dir.write("file", "x");
    for (const std::string& path : {dir / "missing", file, std::string()}) {
        std::vector<DirEntry> entries{DirEntry{}};
        EXPECT_FALSE(listDirectory(path, entries)) << path;
        EXPECT_TRUE(entries.empty()) << path;
        EXPECT_FALSE(canListDirectory(path)) << path;
        OpenDirectory opened(path);
        EXPECT_FALSE(opened.isOpen()) << path;
        EXPECT_FALSE(opened.list(entries, ListingDetail::Kinds)) << path;
    }
    EXPECT_TRUE(canListDirectory(dir.path()));

    std::vector<DirEntry> entries{DirEntry{}};
    EXPECT_TRUE(listDirectory(dir / "", entries));
    EXPECT_EQ(namesOf(entries), std::vector<std::string>{"file"});
}

TEST(DirectoryListing, SizesBeyondFourGibibytes)
{
    TempDir dir;
    const std::uint64_t size = (std::uint64_t{5} << 30) + 3;
    const int fd = open((dir / "big").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const bool sized = ftruncate(fd, static_cast<off_t>(size)) == 0;  // sparse: no space used
    close(fd);
    if (!sized)
        GTEST_SKIP() << "the file system cannot hold a file this size";

    std::vector<DirEntry> entries;
    ASSERT_TRUE(listDirectory(dir.path(), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].size, size);
}

TEST(DirectoryListing, MountPointsAreOnAnotherDevice)
{
    struct stat root {};
    struct stat proc {};
    if (stat("/", &root) != 0 || stat("/proc", &proc) != 0 || root.st_dev == proc.st_dev)
        GTEST_SKIP() << "no separate /proc here";
    for (const ListingDetail detail : {ListingDetail::Full, ListingDetail::Kinds}) {
        OpenDirectory opened("/");
        std::vector<DirEntry> entries;
        ASSERT_TRUE(opened.list(entries, detail));
        const DirEntry* entry = find(entries, "proc");
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->isDirectory);
        EXPECT_TRUE(entry->isOtherDevice);
        const DirEntry* etc = find(entries, "etc");
        ASSERT_NE(etc, nullptr);
        EXPECT_FALSE(etc->isOtherDevice);
    }
}

} // namespace
} // namespace quorliner::platform
