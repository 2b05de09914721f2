#include "platform/Drives.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/Paths.h"

namespace quorliner::platform {

namespace {

// Kernel file systems that hold no user files (or, like tmpfs, only
// short-lived ones); a whole-computer search leaves them out.
constexpr std::string_view kPseudoFileSystems[] = {
    "autofs",   "binfmt_misc", "bpf",     "cgroup",    "cgroup2",  "configfs",
    "debugfs",  "devpts",      "devtmpfs", "efivarfs", "fusectl",  "hugetlbfs",
    "mqueue",   "nsfs",        "pipefs",  "proc",      "pstore",   "ramfs",
    "rpc_pipefs", "securityfs", "selinuxfs", "sockfs", "sysfs",    "tmpfs",
    "tracefs",
};

constexpr std::string_view kCdRomFileSystems[] = {"iso9660", "udf"};

constexpr std::string_view kNetworkFileSystems[] = {
    "9p", "afs", "ceph", "cifs", "fuse.sshfs", "glusterfs", "ncpfs", "nfs", "nfs4", "smb3", "smbfs", "sshfs",
};

constexpr std::string_view kMemoryFileSystems[] = {"ramfs", "tmpfs"};

// Where desktops mount media that the user plugs in.
constexpr std::string_view kRemovableParents[] = {"/media/", "/run/media/"};

template <std::size_t N>
bool isOneOf(std::string_view value, const std::string_view (&list)[N])
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// Mount tables write blank, tab, newline and backslash in a field as "\ooo".
std::string decodeMountField(std::string_view field)
{
    std::string decoded;
    decoded.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1])
            && isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
            const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            decoded.push_back(static_cast<char>(value));
            i += 3;
            continue;
        }
        decoded.push_back(field[i]);
    }
    return decoded;
}

// The first `count` blank-separated fields of a line.
std::vector<std::string_view> splitFields(std::string_view line, std::size_t count)
{
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (fields.size() < count) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

struct MountPoint {
    std::string path;
    std::string fileSystemType;  // of the last mount there: it hides the earlier ones
};

std::string rootPath(const std::string& mountPoint)
{
    return endsWithSeparator(mountPoint) ? mountPoint : mountPoint + kPathSeparator;
}

std::string readMountTable()
{
    std::ifstream file("/proc/self/mounts");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

DriveType driveTypeOf(std::string_view fileSystemType, std::string_view mountPoint)
{
    if (isOneOf(fileSystemType, kCdRomFileSystems))
        return DriveType::CdRom;
    if (isOneOf(fileSystemType, kNetworkFileSystems))
        return DriveType::Remote;
    if (isOneOf(fileSystemType, kMemoryFileSystems))
        return DriveType::RamDisk;
    for (const std::string_view parent : kRemovableParents) {
        if (mountPoint.size() > parent.size() && mountPoint.substr(0, parent.size()) == parent)
            return DriveType::Removable;
    }
    return DriveType::Fixed;
}

std::vector<DriveRoot> rootsFromMountTable(std::string_view mountTable)
{
    // The root comes first whatever the table says; a container's root may
    // be an overlay or not listed at all.
    std::vector<MountPoint> mounts{{std::string(kPathSeparatorText), ""}};
    while (!mountTable.empty()) {
        const std::size_t end = mountTable.find('\n');
        const std::string_view line = mountTable.substr(0, end);
        mountTable = end == std::string_view::npos ? std::string_view() : mountTable.substr(end + 1);

        const std::vector<std::string_view> fields = splitFields(line, 3);
        if (fields.size() < 3)
            continue;
        std::string path = decodeMountField(fields[1]);
        if (path.empty() || path.front() != kPathSeparator)
            continue;
        const auto known = std::find_if(mounts.begin(), mounts.end(),
                                        [&](const MountPoint& mount) { return mount.path == path; });
        if (known != mounts.end())
            known->fileSystemType = std::string(fields[2]);
        else
            mounts.push_back({std::move(path), std::string(fields[2])});
    }

    std::vector<DriveRoot> roots;
    for (const MountPoint& mount : mounts) {
        const bool isRoot = mount.path == kPathSeparatorText;
        if (!isRoot && isOneOf(mount.fileSystemType, kPseudoFileSystems))
            continue;
        roots.push_back({rootPath(mount.path), isRoot && mount.fileSystemType.empty()
                                                   ? DriveType::Fixed
                                                   : driveTypeOf(mount.fileSystemType, mount.path)});
    }
    return roots;
}

std::vector<DriveRoot> wholeComputerRoots()
{
    std::vector<DriveRoot> roots = rootsFromMountTable(readMountTable());
    // A bind-mounted file is a mount point but nothing to walk.
    std::erase_if(roots, [](const DriveRoot& root) {
        if (root.path == kPathSeparatorText)
            return false;
        struct stat info {};
        return ::stat(root.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
    });
    return roots;
}

} // namespace quorliner::platform
