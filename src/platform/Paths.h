#pragma once

#include <string>
#include <string_view>

namespace quorliner::platform {

// The one path separator of this platform; code never spells it out.
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparatorText = "/";

inline bool endsWithSeparator(std::string_view path)
{
    return !path.empty() && path.back() == kPathSeparator;
}

// `directory` + separator (only when it does not already end in one) + `name`.
std::string joinPath(std::string_view directory, std::string_view name);

// Absolute path of `path` against the current directory, lexically
// normalised ("." and ".." segments and doubled separators removed), a
// trailing separator kept, symbolic links not resolved.
std::string fullPath(std::string_view path);

// Directory of the running executable, ending in the separator.
std::string programDirectory();

// The process's current directory, without a trailing separator (except "/").
std::string currentDirectory();

} // namespace quorliner::platform
