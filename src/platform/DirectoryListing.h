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

// True when `directory` can be opened for listing.
bool canListDirectory(const std::string& directory);

} // namespace quorliner::platform
