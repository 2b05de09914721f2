#include "platform/Drives.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace quorliner::platform {
namespace {

std::vector<std::pair<std::string, DriveType>> listed(const std::vector<DriveRoot>& roots)
{
    std::vector<std::pair<std::string, DriveType>> result;
    for (const DriveRoot& root : roots)
        result.emplace_back(root.path, root.type);
    return result;
}

TEST(MountTable, KeepsRealFileSystemsWithTheirTypes)
{
    const char* table =
        "sysfs /sys sysfs rw,nosuid 0 0\n"
        "proc /proc proc rw 0 0\n"
        "udev /dev devtmpfs rw 0 0\n"
        "devpts /dev/pts devpts rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
        "/dev/sdb1 /media/anna/USB\\040Stick vfat rw 0 0\n"
        "/dev/sr0 /run/media/anna/CD udf ro 0 0\n"
        "/dev/sr1 /mnt/cd iso9660 ro 0 0\n"
        "server:/export /mnt/nfs nfs4 rw 0 0\n"
        "//host/share /mnt/win\\040share cifs rw 0 0\n"
        "anna@host:/ /mnt/ssh fuse.sshfs rw 0 0\n"
        "tracefs /sys/kernel/tracing tracefs rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "/dev/sdc1 /mnt/tab\\011back\\134slash xfs rw 0 0\n"
        "broken-line-without-fields\n"
        "\n"
        "systemd-1 /proc/sys/fs/binfmt_misc autofs rw 0 0\n"
        "/dev/loop0 /snap/core squashfs ro 0 0";
    const std::vector<std::pair<std::string, DriveType>> expected = {
        {"/", DriveType::Fixed},
        {"/home/", DriveType::Fixed},
        {"/media/anna/USB Stick/", DriveType::Removable},
        {"/run/media/anna/CD/", DriveType::CdRom},
        {"/mnt/cd/", DriveType::CdRom},
        {"/mnt/nfs/", DriveType::Remote},
        {"/mnt/win share/", DriveType::Remote},
        {"/mnt/ssh/", DriveType::Remote},
        {"/mnt/tab\tback\\slash/", DriveType::Fixed},
        {"/snap/core/", DriveType::Fixed},
    };
    EXPECT_EQ(listed(rootsFromMountTable(table)), expected);
}

TEST(MountTable, RootComesFirstEvenWhenMissingOrLate)
{
    const std::vector<std::pair<std::string, DriveType>> rootOnly = {{"/", DriveType::Fixed}};
    EXPECT_EQ(listed(rootsFromMountTable("")), rootOnly);
    EXPECT_EQ(listed(rootsFromMountTable("overlay / overlay rw 0 0\n")), rootOnly);

    const auto roots = listed(rootsFromMountTable("/dev/b /data ext4 rw 0 0\n/dev/a / btrfs rw 0 0\n"));
    const std::vector<std::pair<std::string, DriveType>> expected = {
        {"/", DriveType::Fixed}, {"/data/", DriveType::Fixed}};
    EXPECT_EQ(roots, expected);
}

TEST(MountTable, LastMountOnAPointDecides)
{
    // A tmpfs mounted over a disk hides it: nothing of the disk is reachable.
    const auto roots = listed(rootsFromMountTable(
        "/dev/a / ext4 rw 0 0\n/dev/b /mnt/x ext4 rw 0 0\ntmpfs /mnt/x tmpfs rw 0 0\n"
        "tmpfs /mnt/y tmpfs rw 0 0\n/dev/c /mnt/y ext4 rw 0 0\n"));
    const std::vector<std::pair<std::string, DriveType>> expected = {
        {"/", DriveType::Fixed}, {"/mnt/y/", DriveType::Fixed}};
    EXPECT_EQ(roots, expected);
}

TEST(DriveType, FollowsFileSystemAndPlace)
{
    struct Case {
        const char* type;
        const char* mountPoint;
        DriveType expected;
    };
    const Case cases[] = {
        {"udf", "/media/anna/DVD", DriveType::CdRom},
        {"vfat", "/media/anna/STICK", DriveType::Removable},
        {"exfat", "/run/media/anna/CARD", DriveType::Removable},
        {"vfat", "/media", DriveType::Fixed},
        {"ext4", "/mediafiles/x", DriveType::Fixed},
        {"smb3", "/media/share", DriveType::Remote},
        {"nfs", "/net", DriveType::Remote},
        {"sshfs", "/mnt/s", DriveType::Remote},
        {"tmpfs", "/tmp", DriveType::RamDisk},
        {"btrfs", "/", DriveType::Fixed},
        {"fuseblk", "/mnt/windows", DriveType::Fixed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(driveTypeOf(c.type, c.mountPoint), c.expected) << c.type << " at " << c.mountPoint;
}

TEST(WholeComputer, RootsAreDistinctDirectoriesWithTheRootFirst)
{
    const std::vector<DriveRoot> roots = wholeComputerRoots();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front().path, "/");
    std::set<std::string> seen;
    for (const DriveRoot& root : roots) {
        EXPECT_TRUE(seen.insert(root.path).second) << root.path;
        EXPECT_EQ(root.path.back(), '/') << root.path;
        struct stat info {};
        EXPECT_TRUE(stat(root.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) << root.path;
        EXPECT_NE(root.path.rfind("/proc/", 0), 0u) << root.path;
    }
}

} // namespace
} // namespace quorliner::platform
