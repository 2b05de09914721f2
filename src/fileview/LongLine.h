#pragma once

// Where the columns of a long line fall, found without decoding the line
// whole: marks every 64 KiB hold the characters and the width before them,
// and a question walks from the nearest mark. The painter then decodes and
// tokenizes only the part of the line in view, and the caret and the mouse
// find their columns in a line of hundreds of megabytes at once. Widths are
// the characters' advances in the view font (`ViewMetrics`), as for every
// other line.

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quorliner {

class ViewMetrics;

// Lines from this length on are painted and measured through a
// `LongLine`: a view shows a hundred characters or so of a line.
inline constexpr std::int64_t kLongLineBytes = 1024;

class LongLine {
public:
    // `raw` (the line's bytes up to its CR or LF) must outlive the object.
    LongLine(std::string_view raw, bool dosText, const ViewMetrics& metrics);

    std::string_view raw() const { return m_raw; }
    bool dosText() const { return m_dosText; }
    const ViewMetrics& metrics() const { return m_metrics; }
    std::int64_t length() const { return static_cast<std::int64_t>(m_raw.size()); }
    qreal width() const { return m_marks.back().x; }
    // Characters shown (UTF-16 units, as `DisplayLine` counts them).
    std::int64_t charCount() const { return m_marks.back().chars; }

    // The column where the character that holds `column` starts.
    std::int64_t charStart(std::int64_t column) const;
    // The x where the character holding `column` starts; the width from the
    // end on.
    qreal xOf(std::int64_t column) const;
    // The start of the last character that starts at or left of x; the
    // length when x reaches past the end.
    std::int64_t columnAt(qreal x) const;
    // The characters before the one holding `column`.
    std::int64_t charOf(std::int64_t column) const;
    // The column where character `character` starts; the length past the
    // end.
    std::int64_t columnOfChar(std::int64_t character) const;
    // The caret's steps, as `DisplayLine` takes them.
    std::int64_t nextColumn(std::int64_t column) const;
    std::int64_t previousColumn(std::int64_t column) const;

private:
    struct Mark {
        std::int64_t column = 0;
        std::int64_t chars = 0;
        qreal x = 0;
    };
    // The character at `mark` and the mark after it.
    Mark step(const Mark& mark) const;
    template <typename Before>
    Mark walk(Before before) const;

    std::string_view m_raw;
    bool m_dosText;
    const ViewMetrics& m_metrics;
    // At character starts, ascending; the first at 0, the last at the end.
    std::vector<Mark> m_marks;
};

// The long lines measured lately, so that paints and key presses on them
// find their marks again. Forgotten when the text, the font or the code
// page changes.
class LongLines {
public:
    const LongLine& of(const char* line, std::int64_t length, bool dosText, const ViewMetrics& metrics) const;
    void clear() const { m_lines.clear(); }

private:
    mutable std::vector<std::unique_ptr<LongLine>> m_lines;
};

} // namespace quorliner
