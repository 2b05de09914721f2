#include "platform/DirectoryListing.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/TextCoding.h"

namespace quorliner::platform {

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

// What the listing needs to know of one entry.
struct EntryStatus {
    mode_t mode = 0;
    std::uint64_t size = 0;
    dev_t device = 0;
    bool isMountRoot = false;
    FileTime lastWrite = 0;
    FileTime lastAccess = 0;
    FileTime creation = 0;
};

// Set once statx has turned out to be missing (an old kernel, or a sandbox
// that refuses the call); from then on every listing uses fstatat.
std::atomic<bool> g_statxMissing{false};

bool statWithStatx(int directoryFd, const char* name, bool follow, EntryStatus& status)
{
    struct statx info {};
    const int flags = AT_STATX_SYNC_AS_STAT | (follow ? 0 : AT_SYMLINK_NOFOLLOW);
    const unsigned int mask =
        STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
    if (statx(directoryFd, name, flags, mask, &info) != 0)
        return false;
    status.mode = info.stx_mode;
    status.size = info.stx_size;
    status.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    // A bind mount of a directory on the same file system has the same
    // device number; only this attribute shows that it is a mount point.
    status.isMountRoot = (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0
                         && (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    status.lastWrite = info.stx_mtime.tv_sec;
    status.lastAccess = info.stx_atime.tv_sec;
    // Some file systems say they know the birth time and report 0.
    const bool hasBirthTime = (info.stx_mask & STATX_BTIME) != 0 && info.stx_btime.tv_sec != 0;
    status.creation = hasBirthTime ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec;
    return true;
}

bool statWithFstatat(int directoryFd, const char* name, bool follow, EntryStatus& status)
{
    struct stat info {};
    if (fstatat(directoryFd, name, &info, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    status.mode = info.st_mode;
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.device = info.st_dev;
    status.isMountRoot = false;
    status.lastWrite = info.st_mtim.tv_sec;
    status.lastAccess = info.st_atim.tv_sec;
    status.creation = info.st_mtim.tv_sec;
    return true;
}

bool statEntry(int directoryFd, const char* name, bool follow, EntryStatus& status)
{
    if (!g_statxMissing.load(std::memory_order_relaxed)) {
        if (statWithStatx(directoryFd, name, follow, status))
            return true;
        // ENOSYS: no statx in this kernel; EPERM: a seccomp filter refuses
        // it (statx itself never fails with EPERM).
        if (errno != ENOSYS && errno != EPERM)
            return false;
        if (!statWithFstatat(directoryFd, name, follow, status))
            return false;
        g_statxMissing.store(true, std::memory_order_relaxed);
        return true;
    }
    return statWithFstatat(directoryFd, name, follow, status);
}

int openDirectory(const std::string& directory)
{
    return open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool isDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

struct SortableEntry {
    std::string key;  // the name in lower case
    DirEntry entry;
};

} // namespace

bool listDirectory(const std::string& directory, std::vector<DirEntry>& entries)
{
    entries.clear();
    const int fd = openDirectory(directory);
    if (fd < 0)
        return false;
    struct stat directoryInfo {};
    if (fstat(fd, &directoryInfo) != 0) {
        close(fd);
        return false;
    }
    DirectoryHandle handle(fdopendir(fd));
    if (!handle) {
        close(fd);
        return false;
    }
    const int directoryFd = dirfd(handle.get());

    std::vector<SortableEntry> listed;
    while (const dirent* item = readdir(handle.get())) {
        const char* name = item->d_name;
        if (isDotEntry(name))
            continue;
        EntryStatus status;
        // An entry removed since readdir saw it is simply not there.
        if (!statEntry(directoryFd, name, false, status))
            continue;
        if (S_ISLNK(status.mode)) {
            // A link counts as the regular file it points to; links to
            // directories are never followed, so the walk cannot loop.
            if (!statEntry(directoryFd, name, true, status) || !S_ISREG(status.mode))
                continue;
        }

        DirEntry entry;
        entry.name = name;
        if (S_ISDIR(status.mode)) {
            entry.isDirectory = true;
            entry.isOtherDevice = status.device != directoryInfo.st_dev || status.isMountRoot;
        } else if (S_ISREG(status.mode)) {
            entry.size = status.size;
        } else {
            continue;  // FIFOs, sockets and devices would block or never end
        }
        entry.lastWrite = status.lastWrite;
        entry.lastAccess = status.lastAccess;
        entry.creation = status.creation;
        listed.push_back({lowerNative(entry.name), std::move(entry)});
    }

    std::sort(listed.begin(), listed.end(), [](const SortableEntry& a, const SortableEntry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        return a.entry.name < b.entry.name;
    });
    entries.reserve(listed.size());
    for (SortableEntry& item : listed)
        entries.push_back(std::move(item.entry));
    return true;
}

bool canListDirectory(const std::string& directory)
{
    const int fd = openDirectory(directory);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

} // namespace quorliner::platform
