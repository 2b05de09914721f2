#include "fileview/LinePainter.h"

#include "config/QvConfig.h"
#include "filetext/DisplayLine.h"
#include "fileview/ShownLine.h"
#include "fileview/ViewMetrics.h"
#include "framework/SystemColors.h"
#include "highlight/Tokenizer.h"

#include <QPainter>

#include <algorithm>

namespace quorliner {

LinePainter::LinePainter(QPainter& painter, const QFont& font, qreal lineHeight, const CQvConfig& config,
                         bool focus)
    : m_painter(painter), m_metrics(ViewMetrics::of(font)), m_lineHeight(lineHeight), m_config(config), m_focus(focus)
{
}

void LinePainter::setVisibleRange(qreal left, qreal right)
{
    m_visibleLeft = left;
    m_visibleRight = right;
}

QColor LinePainter::foreground(int role) const
{
    return toQColor(m_config.roleColor(role, RoleForeground));
}

QColor LinePainter::background(int role) const
{
    return toQColor(m_config.controlBrush(role, m_focus));
}

qreal LinePainter::paintLine(const DisplayLine& line, const HighlightSet* set, std::int64_t lineOffset,
                             std::span<const CommentRange> ranges, int plainRole, qreal x, qreal y,
                             const LineSelection& selection)
{
    const int width = line.length();
    if (set == nullptr) {
        x = drawRun(line, 0, width, plainRole, x, y, selection);
        drawGathered();
        return x;
    }

    // Neighbouring tokens of one role are drawn as one run: the same
    // colours with fewer text calls.
    LineTokenizer tokens(*set, line.bytes(), line.lowered(), lineOffset, ranges);
    int runStart = 0;
    int runRole = -1;
    while (!tokens.atEnd()) {
        const int column = static_cast<int>(tokens.column());
        const int role = static_cast<int>(tokens.next().tokenClass);
        if (role == runRole)
            continue;
        if (runRole >= 0)
            x = drawRun(line, runStart, column, runRole, x, y, selection);
        runStart = column;
        runRole = role;
        if (x > m_visibleRight) {
            // Nothing more of this line is seen; only its width counts.
            drawGathered();
            return x + restWidth(line, runStart);
        }
    }
    if (runRole >= 0)
        x = drawRun(line, runStart, width, runRole, x, y, selection);
    drawGathered();
    return x;
}

GlyphBatch& LinePainter::batchFor(const QColor& color)
{
    for (auto& [shown, batch] : m_batches) {
        if (shown == color)
            return batch;
    }
    m_batches.emplace_back(color, GlyphBatch{});
    return m_batches.back().second;
}

void LinePainter::drawGathered()
{
    for (auto& [color, batch] : m_batches) {
        if (batch.empty())
            continue;
        m_painter.setPen(color);
        m_metrics.drawGlyphs(m_painter, batch);
        batch.clear();
    }
}

qreal LinePainter::restWidth(const DisplayLine& line, int column) const
{
    // Only the widest-line measure needs it.
    const int first = line.charAt(column);
    return m_metrics.width(line.text().data() + first, static_cast<std::size_t>(line.charCount() - first));
}

qreal LinePainter::drawRun(const DisplayLine& line, int from, int to, int role, qreal x, qreal y,
                           const LineSelection& selection)
{
    const qreal baseline = y + m_metrics.ascent();
    // Runs of selected and unselected columns; without a selection the
    // whole run is one.
    int column = from;
    while (column < to) {
        bool selected = false;
        int runEnd = to;
        if (column < selection.from) {
            runEnd = std::min(to, selection.from);
        } else if (column < selection.to) {
            selected = true;
            runEnd = std::min(to, selection.to);
        }
        const int first = line.charAt(column);
        const auto count = static_cast<std::size_t>(std::max(0, line.charAt(runEnd) - first));
        const char16_t* chars = line.text().data() + first;
        const qreal width = m_metrics.width(chars, count);
        if (x + width >= m_visibleLeft && x <= m_visibleRight) {
            m_painter.fillRect(QRectF(x, y, width, m_lineHeight), selected ? selection.background : background(role));
            const QColor pen = foreground(role);
            if (!m_metrics.addGlyphs(batchFor(pen), x, baseline, chars, count)) {
                m_painter.setPen(pen);
                m_metrics.draw(m_painter, x, baseline, chars, count);
            }
        }
        x += width;
        column = runEnd;
    }
    return x;
}

void LinePainter::paintMark(const DisplayLine& line, int from, int to, const QColor& background,
                            const QColor& foreground, qreal x0, qreal y)
{
    const qreal left = x0 + widthTo(m_metrics, line, from);
    const qreal right = x0 + widthTo(m_metrics, line, to);
    m_painter.fillRect(QRectF(left, y, right - left, m_lineHeight), background);
    m_painter.setPen(foreground);
    const int first = line.charAt(from);
    m_metrics.draw(m_painter, left, y + m_metrics.ascent(), line.text().data() + first,
                   static_cast<std::size_t>(std::max(0, line.charAt(to) - first)));
}

} // namespace quorliner
