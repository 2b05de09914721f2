#pragma once

// Finding the lines of a shown text while its line index may still be
// growing. Until the index has reached a line, the line is found by
// walking from the nearest start known: the index's last entry, the line
// of the hit shown (whose start its offset tells), or the line found last;
// walks go forward or back by the same line rule, so the lines found agree
// with those of the finished index.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorliner {

class TextLines {
public:
    // A new text (null for none): no index, no anchor.
    void reset(const char* text, std::int64_t length);
    // The index to find lines by: the file's finished one, or one still
    // growing (entries are only added at its end). The vector must outlive
    // its use here.
    void setIndex(const std::vector<std::int64_t>* starts, bool complete);
    bool complete() const { return m_complete; }
    // Line `line` holds the byte at `offset` (a hit's).
    void setAnchor(std::int64_t line, std::int64_t offset);

    std::int64_t lineStart(std::int64_t line) const;
    // Bytes of the line up to its CR or LF.
    std::int64_t lineLength(std::int64_t line) const;
    // The same for the line that starts at `start`, and the start of the
    // next one. The lengths of a few long lines are remembered: a paint
    // of a line of hundreds of megabytes does not walk it for its end.
    std::int64_t lengthAt(std::int64_t start) const;
    std::int64_t nextStart(std::int64_t start) const;

private:
    struct Known {
        std::int64_t line = 0;
        std::int64_t start = 0;
    };

    const char* m_text = nullptr;
    std::int64_t m_length = 0;
    const std::vector<std::int64_t>* m_starts = nullptr;
    bool m_complete = false;
    std::optional<Known> m_anchor;
    // The last line found by a walk, for the next lookup near it.
    mutable std::optional<Known> m_recent;
    struct Length {
        std::int64_t start = -1;
        std::int64_t length = 0;
    };
    mutable std::array<Length, 8> m_longLengths;
    mutable std::size_t m_nextLength = 0;
};

} // namespace quorliner
