#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/DateText.h"

namespace quorliner::platform {

struct DirEntry {
    std::string name;            // as listed, case unchanged
    bool isDirectory = false;    // otherwise a regular file (or a link to one)
    bool isOtherDevice = false;  // a directory on another file system than the listed one (a mount point)
    std::uint64_t size = 0;      // regular files only
    FileTime lastWrite = 0;
    FileTime lastAccess = 0;
    FileTime creation = 0;       // birth time where the file system reports one, else lastWrite
};

// Lists `directory` (with or without a trailing separator). Entries come
// sorted by name, case-insensitively and ties by bytes, so listing order is
// stable. "." and ".." never appear; only directories and regular files are
// reported; a symbolic link to a directory is left out (it is never walked);
// a symbolic link to a regular file is that file; dangling links, FIFOs,
// sockets and devices are left out.
//
// Returns false (and leaves `entries` empty) when the directory cannot be
// opened.
bool listDirectory(const std::string& directory, std::vector<DirEntry>& entries);

// The subdirectories of `directory` by name, sorted as `listDirectory`
// sorts, as a person choosing a directory sees them: a symbolic link to a
// directory is one of them (as /bin is on many systems). Only for choosing;
// a search never follows such a link. False (and `names` empty) when the
// directory cannot be opened.
bool listSubdirectories(const std::string& directory, std::vector<std::string>& names);

// True when `directory` can be opened for listing.
bool canListDirectory(const std::string& directory);

// How much a listing finds out about each entry.
enum class ListingDetail {
    Full,   // sizes and times of every entry, as `listDirectory` gives them
    Kinds,  // names, kinds and isOtherDevice only; size and times stay 0
            // until `completeDetails` fills them for the entries that need them
};

// Whether a listing reports a symbolic link to a directory (as that
// directory) or leaves it out.
enum class LinkedDirectories {
    LeftOut,
    Listed,
};

// A directory held open while it is listed and its files are read, so that
// its entries are reached without looking up the whole path again. The
// same rules as `listDirectory` decide which entries are reported. A path
// longer than the system takes at once (PATH_MAX) is opened all the same.
class OpenDirectory {
public:
    explicit OpenDirectory(const std::string& directory);
    // `relative` (shorter than the system takes) from the directory open as
    // `base`, so that a walk need not look up the whole path again.
    OpenDirectory(int base, const std::string& relative);
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;
    ~OpenDirectory();

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    // Why it could not be opened (an errno value); 0 when it is open.
    int error() const { return m_error; }

    // Lists the directory, sorted as `listDirectory` sorts; once: a second
    // call finds nothing more. False (and `entries` empty) when the
    // directory could not be opened.
    bool list(std::vector<DirEntry>& entries, ListingDetail detail,
              LinkedDirectories links = LinkedDirectories::LeftOut);

    // Fills size and times of a file entry of this directory, following a
    // link as the listing does. False (entry unchanged) when it is gone.
    bool completeDetails(DirEntry& entry) const;

    // Opens a file entry for reading: links followed, never blocking (a FIFO
    // that took the file's place meanwhile is opened, and its reads fail).
    // -1 when it cannot be opened; the caller closes the descriptor.
    int openFile(const std::string& name) const;

private:
    int m_fd = -1;
    int m_error = 0;
};

// As `OpenDirectory::completeDetails` and `openFile`, for the file at `path`
// from the directory open as `directory` (AT_FDCWD: the current one): its
// name there, or a longer path (shorter than the system takes at once) from
// an ancestor, so that a directory need not stay open while its files wait.
bool completeDetailsAt(int directory, const char* path, DirEntry& entry);
int openFileAt(int directory, const char* path);

// What a search needs to know of a file it has opened.
struct OpenedFileStatus {
    std::uint64_t size = 0;
    bool sparse = false;  // has holes (fewer blocks than its size)
};

// Fills size and times of `entry` from a file opened for reading, as the
// listing of its directory would give them; asked before the file is read,
// since reading may change its access time. False when the call fails or
// the file is no regular file (a directory or FIFO that took its place).
bool openedFileDetails(int fd, DirEntry& entry, OpenedFileStatus& status);

} // namespace quorliner::platform
