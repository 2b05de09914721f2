#pragma once

// Lines of a loaded text. A line ends at a CR or an LF; the break after it
// is two bytes when the line ended at a CR (so a bare CR swallows the byte
// after it) and one byte when it ended at an LF, which lets CR LF and bare
// LF files show the same lines. Lines count from 0 here.

#include <cstdint>
#include <optional>
#include <vector>

namespace quorliner {

// Every 20th line start is kept: any line is then found by skipping at
// most 19 lines, and a file of ten million lines needs half a million
// entries, not one object per line.
inline constexpr std::int64_t kLineIndexStep = 20;

// The bytes of the line that starts at `start`, up to its CR or LF or the
// end of the text.
std::int64_t lineLengthAt(const char* text, std::int64_t length, std::int64_t start);

// The start of the line after the one that starts at `start`; `length`
// when the text ends first.
std::int64_t nextLineStart(const char* text, std::int64_t length, std::int64_t start);

struct LineIndex {
    // Entry k is the start of line 20 × k; entry 0 is 0.
    std::vector<std::int64_t> starts;
    // The number of line breaks (the text's last line need not have one).
    std::int64_t lineCount = 0;
};

// Walks the text once. With `knownLineCount` (counted while searching) only
// lines up to that count are indexed and the count stays; otherwise the
// line breaks found are the line count.
LineIndex buildLineIndex(const char* text, std::int64_t length, std::optional<std::int64_t> knownLineCount);

// The start of line `line`: from the index entry line / 20 (or the last
// one there is), skipping the rest line by line and stopping at the end of
// the text.
std::int64_t lineStartOf(const std::vector<std::int64_t>& starts, const char* text, std::int64_t length,
                         std::int64_t line);

} // namespace quorliner
