#pragma once

#include <cstdint>
#include <string_view>

namespace quorliner {

// One place in a file where the search text was found, as its record hands
// it out (see `HitStore`): the line text views the record's own bytes and
// stays valid until the record's hits change.
//
// The line text holds the raw bytes of the line (no code-page conversion,
// case unchanged, NUL bytes kept): from the start of the line, but at most
// 255 bytes before the hit, to the end of the line, but at most 256 bytes
// from the hit. Columns count bytes of that text; the line column counts
// bytes of the whole line, which in a line longer than 255 bytes before the
// hit begins before the text does.
struct SearchHit {
    std::string_view lineText;
    std::int64_t offset = 0;      // of the hit's first byte in the file
    int startColumn = 0;          // 0-based within lineText
    int endColumn = 0;            // startColumn + length of the matched text
    std::int64_t line = 0;        // 1-based
    std::int64_t lineColumn = 0;  // 0-based within the whole line; what the user is shown

    // The marker of a file that could not be read: all four numbers are -1
    // (its line column too) and the line text is the read-error text.
    bool isReadError() const
    {
        return offset == -1 && startColumn == -1 && endColumn == -1 && line == -1;
    }
};

} // namespace quorliner
