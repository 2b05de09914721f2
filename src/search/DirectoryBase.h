#pragma once

#include <memory>
#include <string>

#include "platform/DirectoryListing.h"

namespace quorliner {

// Where the directories of a walk are opened from: an open ancestor, so
// that a path longer than the system takes (PATH_MAX) is no obstacle. Not
// one descriptor per level is kept, though: a directory is opened by its
// path from the nearest ancestor kept open, and a new one is kept (for as
// long as its descendants need it) only once that path has grown long.
// Shared by the nodes of a walk and only read, by any thread.
class DirectoryBase {
public:
    // Start directories: their paths as they stand.
    static std::shared_ptr<const DirectoryBase> start();

    DirectoryBase(const DirectoryBase&) = delete;
    DirectoryBase& operator=(const DirectoryBase&) = delete;
    ~DirectoryBase();

    // Opens `path`, a directory at or below this base.
    std::unique_ptr<platform::OpenDirectory> open(const std::string& path) const;

    // Whether every file of `directory` (at or below this base) can be
    // opened by its path from the base (`descriptor`, `fromBase`), without
    // holding the directory itself open.
    bool reachesFilesOf(const std::string& directory) const;
    // The descriptor paths from this base start at (AT_FDCWD: the current
    // directory), and the path of `path` (at or below it, a string that
    // outlives the result) from there.
    int descriptor() const { return m_fd; }
    const char* fromBase(const std::string& path) const { return path.c_str() + m_prefix; }

    // The base the subdirectories of `path` are opened from, once `path` is
    // open as `opened`: `base` itself, or a new one on `opened` when the path
    // from `base` has grown long (`base` again when no descriptor is left).
    static std::shared_ptr<const DirectoryBase> forSubdirectories(const std::shared_ptr<const DirectoryBase>& base,
                                                                  const std::string& path,
                                                                  const platform::OpenDirectory& opened);

private:
    DirectoryBase(int fd, std::size_t prefix) : m_fd(fd), m_prefix(prefix) {}

    int m_fd;              // the current directory for start directories
    std::size_t m_prefix;  // the bytes of a path that lead to this base
};

} // namespace quorliner
