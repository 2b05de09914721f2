#pragma once

// The files of one installation, read from a list file of the installation
// medium ("single.lst" or "network.lst"): one name per line, relative to the
// medium's directory; the name as written is also the file's name in the
// installation directory.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorliner {

inline constexpr const char* kSingleListName = "single.lst";
inline constexpr const char* kNetworkListName = "network.lst";

struct InstallFileEntry {
    std::string source;  // full path on the medium
    std::string name;    // as written in the list
    std::uint64_t size = 0;
};

struct FileList {
    std::vector<InstallFileEntry> entries;
    std::uint64_t totalSize = 0;

    std::size_t count() const { return entries.size(); }
};

// Reads `listName` in `mediumDirectory`. Blanks around a name and empty
// lines are skipped; lines end in CR LF (a bare LF is taken too). Null when
// the list is missing or names a file that is not there, so nothing is
// copied from an incomplete medium.
std::optional<FileList> readFileList(const std::string& mediumDirectory, const std::string& listName);

} // namespace quorliner
