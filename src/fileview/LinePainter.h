#pragma once

// Paints one shown line: token by token in the colours of their roles (the
// tokens come from `LineTokenizer`, as the golden token tests check them),
// or all of it in one role without a rule set, with a selection and marks
// on top. The file view paints its lines with it, the hit list its line
// texts, so both show a line alike.

#include "fileview/ViewMetrics.h"

#include <QColor>
#include <QFont>

#include <climits>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class QPainter;

namespace quorliner {

class CQvConfig;
class DisplayLine;
struct CommentRange;
struct HighlightSet;

// Columns [from, to) of a line drawn in `background`; to past the end means
// to the end of the line. The default selects nothing.
struct LineSelection {
    int from = INT_MAX;
    int to = INT_MAX;
    QColor background;
};

class LinePainter {
public:
    // Draws with `font` (already set on the painter) in lines
    // `lineHeight` high; a role's colours are the configuration's for a
    // control with or without the focus.
    LinePainter(QPainter& painter, const QFont& font, qreal lineHeight, const CQvConfig& config, bool focus);

    // Only x in [left, right] is seen: the line is drawn until it passes
    // `right`. Without a call everything is drawn.
    void setVisibleRange(qreal left, qreal right);

    // Paints `line` from (x, y) and returns the x where it ends, measured in
    // full also where the drawing stopped. With a rule set every token gets
    // the colours of its role (the line starts at file offset `lineOffset`,
    // looked up in `ranges`), otherwise the whole line those of `plainRole`.
    qreal paintLine(const DisplayLine& line, const HighlightSet* set, std::int64_t lineOffset,
                    std::span<const CommentRange> ranges, int plainRole, qreal x, qreal y,
                    const LineSelection& selection = {});

    // Draws columns [from, to) of a line painted from x0 again, on top, in
    // these colours (a hit).
    void paintMark(const DisplayLine& line, int from, int to, const QColor& background, const QColor& foreground,
                   qreal x0, qreal y);

    QColor foreground(int role) const;
    QColor background(int role) const;
    const ViewMetrics& metrics() const { return m_metrics; }

private:
    // Draws columns [from, to) of one run of a role and returns the x after
    // them.
    qreal drawRun(const DisplayLine& line, int from, int to, int role, qreal x, qreal y,
                  const LineSelection& selection);
    qreal restWidth(const DisplayLine& line, int column) const;
    // The glyphs of this colour gathered so far on the line.
    GlyphBatch& batchFor(const QColor& color);
    // Draws the glyphs gathered on a line, one call per colour, after all
    // its backgrounds.
    void drawGathered();

    QPainter& m_painter;
    const ViewMetrics& m_metrics;
    qreal m_lineHeight;
    const CQvConfig& m_config;
    bool m_focus;
    qreal m_visibleLeft = -1e300;
    qreal m_visibleRight = 1e300;
    std::vector<std::pair<QColor, GlyphBatch>> m_batches;
};

} // namespace quorliner
