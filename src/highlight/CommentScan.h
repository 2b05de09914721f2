#pragma once

// The block-comment pre-pass over the whole text of a file, run once when
// the file is first shown, so that a comment opened lines above the visible
// part is still coloured.

#include "common/CommentRange.h"
#include "highlight/HighlightSet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorliner {

// The pass piece by piece, so that a view can colour what the pass has
// reached while the rest of a large file is still ahead of it. Between the
// markers it jumps 64 bytes at a time to the next byte that can matter in
// its state (a string delimiter or comment start, the end of the string or
// the line, the comment's end).
class CommentScanner {
public:
    // The set and the text must outlive the scanner.
    CommentScanner(const HighlightSet& set, const char* text, std::int64_t length);

    // Scans on to at least `until` (or the end), appending the comments
    // closed meanwhile to `ranges`.
    void scan(std::int64_t until, std::vector<CommentRange>& ranges);

    bool done() const { return m_position >= m_length; }
    std::int64_t position() const { return m_position; }
    // Where the comment that is open at the position started; -1 when none
    // is.
    std::int64_t openComment() const { return m_inComment ? m_commentStart : -1; }

private:
    enum State { Plain, InString, InComment, kStateCount };
    struct Events {
        // Up to four byte values, looked for 64 bytes at a time; more are
        // looked up byte by byte in `table`.
        std::array<unsigned char, 4> values{};
        int count = 0;
        bool lineBreaks = false;
        std::array<bool, 256> table{};
    };

    State state() const;
    // The next byte at or after `from` that matters now, or `limit`.
    std::int64_t nextEvent(std::int64_t from, std::int64_t limit) const;
    // Handles the byte at `at` as the pass does and returns how many bytes
    // it took.
    std::int64_t step(std::int64_t at, std::vector<CommentRange>& ranges);

    const HighlightSet& m_set;
    const char* m_text;
    std::int64_t m_length;
    std::vector<const std::string*> m_delimiters;
    std::array<unsigned char, 256> m_classOf{};
    std::array<Events, kStateCount> m_events;
    std::int64_t m_position = 0;
    const std::string* m_openString = nullptr;
    bool m_inComment = false;
    std::int64_t m_commentStart = 0;
};

// The block comments of `text` (the file's bytes as read, `length` of
// them) in ascending order. Strings (which never span lines) hide comment
// markers; line comments do not. A comment still open at the end of the
// text gives no range.
std::vector<CommentRange> ComputeCommentRanges(const HighlightSet& set, const char* text, std::int64_t length);

} // namespace quorliner
