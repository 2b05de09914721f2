#pragma once

// Lines of a loaded text. A line ends at a CR or an LF; the break after it
// is two bytes when the line ended at a CR (so a bare CR swallows the byte
// after it) and one byte when it ended at an LF, which lets CR LF and bare
// LF files show the same lines. Lines count from 0 here.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/ByteScan.h"

namespace quorliner {

// Every 20th line start is kept: any line is then found by skipping at
// most 19 lines, and a file of ten million lines needs half a million
// entries, not one object per line.
inline constexpr std::int64_t kLineIndexStep = 20;

// The first CR or LF at or after `from`, or `length`.
std::int64_t findLineBreak(const char* text, std::int64_t length, std::int64_t from);

// The bytes of the line that starts at `start`, up to its CR or LF or the
// end of the text.
std::int64_t lineLengthAt(const char* text, std::int64_t length, std::int64_t start);

// The start of the line after the one that starts at `start`; `length`
// when the text ends first.
std::int64_t nextLineStart(const char* text, std::int64_t length, std::int64_t start);

// The start of the line that holds the byte at `offset` (or, for a byte
// that a CR swallowed, of the line after it), found by looking back from
// it: the walk forward from the start of the text would end there too.
std::int64_t lineStartBefore(const char* text, std::int64_t offset);

// The start of the line before the one that starts at `start` (a real line
// start, above 0).
std::int64_t previousLineStart(const char* text, std::int64_t start);

struct LineIndex {
    // Entry k is the start of line 20 × k; entry 0 is 0.
    std::vector<std::int64_t> starts;
    // The number of line breaks (the text's last line need not have one).
    std::int64_t lineCount = 0;
};

// Builds the index piece by piece, so that a view can show a large file
// before the whole text has been walked. 64 bytes are classified at a time.
class LineIndexer {
public:
    // With `knownLineCount` (counted while searching) only lines up to that
    // count are indexed and the count stays.
    LineIndexer(const char* text, std::int64_t length, std::optional<std::int64_t> knownLineCount);

    // Walks on to at least `until` (or the end), appending the starts found
    // to `starts` (the first call gives entry 0 as well).
    void scan(std::int64_t until, std::vector<std::int64_t>& starts);

    bool done() const { return m_done; }
    // The bytes walked so far.
    std::int64_t position() const { return m_position; }
    // The line count so far: the known count, or the breaks found.
    std::int64_t lineCount() const { return m_known.value_or(m_breaks); }

private:
    // Indexes data[0, length), the bytes from m_position on (a copy of
    // them for the last bytes, NUL after them to a whole block).
    void scanBlocks(const bytescan::BlockScanner& scanner, const unsigned char* data, std::int64_t length,
                    std::vector<std::int64_t>& starts);
    // A block the scan left: the breaks of `masks`, at file offset `base`.
    void takeBlock(const bytescan::BlockMasks& masks, std::int64_t base, std::vector<std::int64_t>& starts);
    void addBreaks(std::uint64_t breaks, std::uint64_t crs, std::int64_t base, std::vector<std::int64_t>& starts);

    const char* m_text;
    std::int64_t m_length;
    std::optional<std::int64_t> m_known;
    std::int64_t m_position = 0;
    std::int64_t m_breaks = 0;
    // The first byte of the next block was swallowed by a CR.
    bool m_skipNext = false;
    bool m_started = false;
    bool m_done = false;
};

// The whole index at once.
LineIndex buildLineIndex(const char* text, std::int64_t length, std::optional<std::int64_t> knownLineCount);

// The start of line `line`: from the index entry line / 20 (or the last
// one there is), skipping the rest line by line and stopping at the end of
// the text.
std::int64_t lineStartOf(const std::vector<std::int64_t>& starts, const char* text, std::int64_t length,
                         std::int64_t line);

} // namespace quorliner
