#include "platform/DirectoryListing.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/TextCoding.h"

namespace quorliner::platform {

namespace {

// What the listing needs to know of one entry.
struct EntryStatus {
    mode_t mode = 0;
    std::uint64_t size = 0;
    std::uint64_t blocks = 0;  // of 512 bytes
    dev_t device = 0;
    bool isMountRoot = false;
    FileTime lastWrite = 0;
    FileTime lastAccess = 0;
    FileTime creation = 0;
};

// Set once statx has turned out to be missing (an old kernel, or a sandbox
// that refuses the call); from then on every listing uses fstatat.
std::atomic<bool> g_statxMissing{false};

bool statWithStatx(int directoryFd, const char* name, bool follow, EntryStatus& status, int extraFlags)
{
    struct statx info {};
    const int flags = AT_STATX_SYNC_AS_STAT | (follow ? 0 : AT_SYMLINK_NOFOLLOW) | extraFlags;
    const unsigned int mask =
        STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_BLOCKS | STATX_ATIME | STATX_MTIME | STATX_BTIME;
    if (statx(directoryFd, name, flags, mask, &info) != 0)
        return false;
    status.mode = info.stx_mode;
    status.size = info.stx_size;
    status.blocks = info.stx_blocks;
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

bool statWithFstatat(int directoryFd, const char* name, bool follow, EntryStatus& status, int extraFlags)
{
    struct stat info {};
    if (fstatat(directoryFd, name, &info, (follow ? 0 : AT_SYMLINK_NOFOLLOW) | extraFlags) != 0)
        return false;
    status.mode = info.st_mode;
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.blocks = static_cast<std::uint64_t>(info.st_blocks);
    status.device = info.st_dev;
    status.isMountRoot = false;
    status.lastWrite = info.st_mtim.tv_sec;
    status.lastAccess = info.st_atim.tv_sec;
    status.creation = info.st_mtim.tv_sec;
    return true;
}

// `extraFlags`: AT_EMPTY_PATH asks about `directoryFd` itself.
bool statEntry(int directoryFd, const char* name, bool follow, EntryStatus& status, int extraFlags = 0)
{
    if (!g_statxMissing.load(std::memory_order_relaxed)) {
        if (statWithStatx(directoryFd, name, follow, status, extraFlags))
            return true;
        // ENOSYS: no statx in this kernel; EPERM: a seccomp filter refuses
        // it (statx itself never fails with EPERM).
        if (errno != ENOSYS && errno != EPERM)
            return false;
        if (!statWithFstatat(directoryFd, name, follow, status, extraFlags))
            return false;
        g_statxMissing.store(true, std::memory_order_relaxed);
        return true;
    }
    return statWithFstatat(directoryFd, name, follow, status, extraFlags);
}

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// A path longer than the system takes at once, opened in pieces that end at
// separators, each relative to the directory the piece before it opened.
int openInPieces(const std::string& path)
{
    constexpr std::size_t kPiece = PATH_MAX / 2;
    const bool absolute = !path.empty() && path[0] == '/';
    int at = open(absolute ? "/" : ".", kDirectoryFlags);
    for (std::size_t from = absolute ? 1 : 0; at >= 0 && from < path.size();) {
        std::size_t end = path.size();
        if (end - from > kPiece) {
            end = path.rfind('/', from + kPiece);
            if (end == std::string::npos || end < from) {
                close(at);
                errno = ENAMETOOLONG;  // a name longer than any file system takes
                return -1;
            }
        }
        if (end > from) {
            const int next = openat(at, path.substr(from, end - from).c_str(), kDirectoryFlags);
            const int error = errno;
            close(at);
            errno = error;
            at = next;
        }
        from = end + 1;
    }
    return at;
}

// Trees can be deeper than any path the system takes at once: such a
// directory is opened in pieces. (A walk opens what lies below its start
// directories relative to ancestors it holds open.)
int openDirectory(const std::string& directory)
{
    const int fd = open(directory.c_str(), kDirectoryFlags);
    if (fd >= 0 || errno != ENAMETOOLONG)
        return fd;
    return openInPieces(directory);
}

bool isDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

struct SortableEntry {
    std::string key;  // the name in lower case
    DirEntry entry;
};

void copyDetails(const EntryStatus& status, DirEntry& entry)
{
    entry.size = S_ISREG(status.mode) ? status.size : 0;
    entry.lastWrite = status.lastWrite;
    entry.lastAccess = status.lastAccess;
    entry.creation = status.creation;
}

// The device of the listed directory, asked for once and only when an entry
// is a directory.
class ListedDevice {
public:
    explicit ListedDevice(int fd) : m_fd(fd) {}

    bool differs(const EntryStatus& status)
    {
        if (!m_known) {
            struct stat info {};
            m_device = fstat(m_fd, &info) == 0 ? info.st_dev : 0;
            m_known = true;
        }
        return status.device != m_device || status.isMountRoot;
    }

private:
    int m_fd;
    bool m_known = false;
    dev_t m_device = 0;
};

// Decides what an entry is from its status (the link followed already);
// false when it is not reported.
bool classify(const EntryStatus& status, ListedDevice& device, DirEntry& entry)
{
    if (S_ISDIR(status.mode)) {
        entry.isDirectory = true;
        entry.isOtherDevice = device.differs(status);
        return true;
    }
    return S_ISREG(status.mode);  // FIFOs, sockets and devices would block or never end
}

// Kind (and details with `full`) of one entry by its status; false when it
// is not reported.
bool statAndClassify(int fd, const char* name, bool full, LinkedDirectories links, ListedDevice& device,
                     DirEntry& entry)
{
    EntryStatus status;
    // An entry removed since the directory was read is simply not there.
    if (!statEntry(fd, name, false, status))
        return false;
    if (S_ISLNK(status.mode)) {
        // A link counts as the regular file it points to; links to
        // directories are never walked, so the walk cannot loop, and are
        // listed only where asked for.
        if (!statEntry(fd, name, true, status))
            return false;
        const bool linkedDirectory = S_ISDIR(status.mode) && links == LinkedDirectories::Listed;
        if (!S_ISREG(status.mode) && !linkedDirectory)
            return false;
    }
    if (!classify(status, device, entry))
        return false;
    if (full)
        copyDetails(status, entry);
    return true;
}

// Kind of one entry from the type the directory itself records, with a
// status asked for only where that type does not settle it: links, file
// systems that record no type, and directories (their device).
bool classifyByType(int fd, const char* name, unsigned char type, LinkedDirectories links, ListedDevice& device,
                    DirEntry& entry)
{
    switch (type) {
    case DT_REG:
        return true;
    case DT_LNK:
    case DT_UNKNOWN:
        return statAndClassify(fd, name, false, links, device, entry);
    case DT_DIR: {
        EntryStatus status;
        if (!statEntry(fd, name, false, status))
            return false;
        return classify(status, device, entry);
    }
    default:
        return false;
    }
}

constexpr std::size_t kDirectoryBufferSize = 32 * 1024;

} // namespace

OpenDirectory::OpenDirectory(const std::string& directory)
    : m_fd(openDirectory(directory)), m_error(m_fd < 0 ? errno : 0)
{
}

OpenDirectory::OpenDirectory(int base, const std::string& relative)
    : m_fd(openat(base, relative.c_str(), kDirectoryFlags)), m_error(m_fd < 0 ? errno : 0)
{
}

OpenDirectory::~OpenDirectory()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool OpenDirectory::list(std::vector<DirEntry>& entries, ListingDetail detail, LinkedDirectories links)
{
    entries.clear();
    if (m_fd < 0)
        return false;
    ListedDevice device(m_fd);
    const bool full = detail == ListingDetail::Full;

    std::vector<SortableEntry> listed;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kDirectoryBufferSize);
    for (;;) {
        const ssize_t got = getdents64(m_fd, buffer.get(), kDirectoryBufferSize);
        if (got < 0 && errno == EINTR)
            continue;
        // A read that fails ends the listing with what was read so far.
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* item = reinterpret_cast<const dirent64*>(buffer.get() + at);
            at += item->d_reclen;
            const char* name = item->d_name;
            if (isDotEntry(name))
                continue;
            DirEntry entry;
            const bool reported = full ? statAndClassify(m_fd, name, true, links, device, entry)
                                       : classifyByType(m_fd, name, item->d_type, links, device, entry);
            if (!reported)
                continue;
            entry.name = name;
            listed.push_back({lowerNative(entry.name), std::move(entry)});
        }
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

bool OpenDirectory::completeDetails(DirEntry& entry) const
{
    return m_fd >= 0 && completeDetailsAt(m_fd, entry.name.c_str(), entry);
}

int OpenDirectory::openFile(const std::string& name) const
{
    if (m_fd < 0)
        return -1;
    return openFileAt(m_fd, name.c_str());
}

bool completeDetailsAt(int directory, const char* path, DirEntry& entry)
{
    EntryStatus status;
    if (!statEntry(directory, path, true, status))
        return false;
    copyDetails(status, entry);
    return true;
}

int openFileAt(int directory, const char* path)
{
    return openat(directory, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

bool openedFileDetails(int fd, DirEntry& entry, OpenedFileStatus& opened)
{
    EntryStatus status;
    if (!statEntry(fd, "", true, status, AT_EMPTY_PATH) || !S_ISREG(status.mode))
        return false;
    copyDetails(status, entry);
    opened.size = status.size;
    opened.sparse = status.blocks * 512 < status.size;
    return true;
}

bool listDirectory(const std::string& directory, std::vector<DirEntry>& entries)
{
    OpenDirectory opened(directory);
    return opened.list(entries, ListingDetail::Full);
}

bool listSubdirectories(const std::string& directory, std::vector<std::string>& names)
{
    names.clear();
    OpenDirectory opened(directory);
    std::vector<DirEntry> entries;
    if (!opened.list(entries, ListingDetail::Kinds, LinkedDirectories::Listed))
        return false;
    for (DirEntry& entry : entries) {
        if (entry.isDirectory)
            names.push_back(std::move(entry.name));
    }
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
