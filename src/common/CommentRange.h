#pragma once

#include <cstdint>

namespace quorliner {

// A block comment in a file's text: the offsets of the first character of
// its start marker and of the last character of its end marker, both
// inclusive. Offsets are 64-bit because searched files may exceed 4 GiB.
struct CommentRange {
    std::int64_t first = 0;
    std::int64_t last = 0;

    friend bool operator==(const CommentRange&, const CommentRange&) = default;
};

} // namespace quorliner
