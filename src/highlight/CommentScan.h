#pragma once

// The block-comment pre-pass over the whole text of a file, run once when
// the file is first shown, so that a comment opened lines above the visible
// part is still coloured.

#include "common/CommentRange.h"
#include "highlight/HighlightSet.h"

#include <cstdint>
#include <vector>

namespace quorliner {

// The block comments of `text` (the file's bytes as read, `length` of
// them) in ascending order. Strings (which never span lines) hide comment
// markers; line comments do not. A comment still open at the end of the
// text gives no range.
std::vector<CommentRange> ComputeCommentRanges(const HighlightSet& set, const char* text, std::int64_t length);

} // namespace quorliner
