#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorliner::platform {

enum class DriveType {
    Unknown,
    Removable,
    Fixed,
    Remote,
    CdRom,
    RamDisk,
};

struct DriveRoot {
    std::string path;  // ends in the separator
    DriveType type = DriveType::Unknown;
};

// The roots of a whole-computer search: "/" first, then the mount points of
// real file systems in mount-table order. Kernel pseudo file systems are
// left out, and so are mount points that are files.
std::vector<DriveRoot> wholeComputerRoots();

// The same from the text of a mount table (/proc/self/mounts format), for
// tests; mount points that are files are not filtered here.
std::vector<DriveRoot> rootsFromMountTable(std::string_view mountTable);

// The drive type of a file system type mounted at `mountPoint`.
DriveType driveTypeOf(std::string_view fileSystemType, std::string_view mountPoint);

} // namespace quorliner::platform
