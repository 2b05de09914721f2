#pragma once

#include "platform/FileSystem.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorliner {

// Replaces the file at `path` by one holding `bytes`, so that the old file
// survives any failure: the bytes go to a new file beside it (unnamed where
// the file system allows it, so a crash leaves nothing), are flushed to the
// disk, and only then is the new file renamed over the old one. Temporary
// files of `path` that a crashed run left are removed first. An existing
// file's permission bits carry over. Returns the kind of the first failure,
// nothing on success; after a failure the new file is gone.
std::optional<platform::FileError> replaceFile(const std::string& path, std::string_view bytes);

} // namespace quorliner
