#pragma once

#include <cstdint>
#include <string>

namespace quorliner {

// One place in a file where the search text was found.
//
// The line text holds the raw bytes of the line (no code-page conversion,
// case unchanged, NUL bytes kept): from the start of the line, but at most
// 255 bytes before the hit, to the end of the line, but at most 256 bytes
// from the hit. Columns count bytes of that text.
struct SearchHit {
    std::string lineText;
    std::int64_t offset = 0;  // of the hit's first byte in the file
    int startColumn = 0;      // 0-based within lineText
    int endColumn = 0;        // startColumn + length of the matched text
    std::int64_t line = 0;    // 1-based

    // The marker of a file that could not be read: all four numbers are -1
    // and the line text is the read-error text.
    bool isReadError() const
    {
        return offset == -1 && startColumn == -1 && endColumn == -1 && line == -1;
    }
};

} // namespace quorliner
