#include "fileview/ShowTextPainter.h"

#include "config/QvConfig.h"
#include "filetext/DisplayLine.h"
#include "fileview/ShowText.h"
#include "fileview/ShownLine.h"
#include "highlight/Tokenizer.h"
#include "search/FoundFile.h"

#include <QFontInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace quorliner {

namespace {

constexpr int kSelectionRole = RoleViewMarkings;
constexpr int kToLineEnd = std::numeric_limits<int>::max();

} // namespace

ShowTextPainter::ShowTextPainter(const CShowText& view, QPainter& painter, const QRect& update)
    : m_view(view), m_painter(painter), m_update(update), m_metrics(view.m_font)
{
    m_focus = view.m_config.useFocus() != 0 && view.hasFocus();
    m_fixedPitch = QFontInfo(view.m_font).fixedPitch();
    m_fixedAdvance = m_metrics.horizontalAdvance(QLatin1Char('x'));
}

QColor ShowTextPainter::foreground(int role) const
{
    return toColor(m_view.m_config.roleColor(role, RoleForeground));
}

QColor ShowTextPainter::background(int role) const
{
    return toColor(m_view.m_config.controlBrush(role, m_focus));
}

int ShowTextPainter::paint()
{
    m_painter.fillRect(m_update, background(RoleViewText));
    const FoundFile* file = m_view.m_file;
    if (m_view.m_text == nullptr || !m_view.m_textLoaded || file == nullptr || !file->isFile())
        return 0;

    m_painter.save();
    m_painter.translate(-m_view.m_horizontalOffset, 0);
    m_painter.setFont(m_view.m_font);
    m_clipRight = m_view.m_horizontalOffset + m_update.right() + 1;

    const int lineHeight = m_view.m_lineHeight;
    const std::int64_t first = std::max(0, m_view.m_topLine - 1);
    const std::int64_t end = first + m_view.viewport()->height() / lineHeight + 2;
    std::int64_t position = m_view.lineStart(first);
    int nextHit = firstHitFrom(first);
    qreal y = static_cast<qreal>((first - m_view.m_topLine) * lineHeight);
    qreal widest = 0;
    const char* text = m_view.m_text.get();
    const std::int64_t length = m_view.m_textLength;

    for (std::int64_t line = first; line != end && position < length; ++line) {
        const int width = static_cast<int>(lineLengthAt(text, length, position));
        if (y + 2 * lineHeight + 1 > m_update.top() && y < m_update.bottom() + 1) {
            const DisplayLine shown(std::string_view(text + position, static_cast<std::size_t>(width)),
                                    m_view.m_config.showASCII() != 0);
            qreal x = 0;
            const HighlightSet* set = m_view.m_config.useHilighting() != 0 ? file->highlightSet() : nullptr;
            const LineSelection selection = selectionOn(line);
            if (set != nullptr) {
                bool firstToken = true;
                const std::string_view bytes = shown.bytes();
                const std::string_view lowered = shown.lowered();
                const std::span<const CommentRange> ranges(file->commentRanges());
                // Neighbouring tokens of one role are drawn as one run:
                // the same colours with fewer text calls.
                int runStart = 0;
                int runRole = -1;
                int column = 0;
                while (column < width) {
                    const Token token = NextToken(*set, bytes.substr(static_cast<std::size_t>(column)),
                                                  lowered.substr(static_cast<std::size_t>(column)), position + column,
                                                  ranges, firstToken);
                    const int role = static_cast<int>(token.tokenClass);
                    if (role != runRole) {
                        if (runRole >= 0)
                            x = drawSegment(shown, runStart, column, runRole, x, y, selection);
                        runStart = column;
                        runRole = role;
                        if (x > m_clipRight)
                            break;
                    }
                    column += std::max<int>(1, static_cast<int>(token.length));
                }
                if (x > m_clipRight) {
                    // Nothing more of this line is visible; only its width counts.
                    x += restWidth(shown, runStart);
                } else if (runRole >= 0) {
                    x = drawSegment(shown, runStart, width, runRole, x, y, selection);
                }
            } else {
                x = drawSegment(shown, 0, width, RoleViewText, 0, y, selection);
            }
            widest = std::max(widest, x);
            drawHits(shown, line, position, y, nextHit);
        }
        position = nextLineStart(text, length, position);
        y += lineHeight;
    }
    m_painter.restore();
    return static_cast<int>(std::ceil(widest));
}

qreal ShowTextPainter::restWidth(const DisplayLine& line, int column) const
{
    // Only the widest-line measure needs it: with a fixed-pitch font the
    // character count tells it without shaping a long line.
    if (m_fixedPitch)
        return m_fixedAdvance * static_cast<qreal>(line.charCount() - line.charAt(column));
    return m_metrics.horizontalAdvance(shownChars(line, column, line.length()));
}

qreal ShowTextPainter::drawSegment(const DisplayLine& line, int from, int to, int role, qreal x, qreal y,
                                   const LineSelection& selection)
{
    const qreal top = y;
    const qreal baseline = y + m_metrics.ascent();
    const qreal height = m_view.m_lineHeight;
    // Runs of selected and unselected columns; without a selection the
    // whole segment is one run.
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
        const QString chars = shownChars(line, column, runEnd);
        const qreal width = m_metrics.horizontalAdvance(chars);
        if (x + width >= m_view.m_horizontalOffset + m_update.left() && x <= m_clipRight) {
            m_painter.fillRect(QRectF(x, top, width, height),
                               selected ? toColor(m_view.m_config.roleBrush(kSelectionRole)) : background(role));
            m_painter.setPen(foreground(role));
            m_painter.drawText(QPointF(x, baseline), chars);
        }
        x += width;
        column = runEnd;
    }
    return x;
}

void ShowTextPainter::drawHits(const DisplayLine& line, std::int64_t lineNumber, std::int64_t start, qreal y,
                               int& nextHit)
{
    const FoundFile& file = *m_view.m_file;
    for (; nextHit <= file.hitCount(); ++nextHit) {
        const SearchHit* hit = file.hit(nextHit);
        if (hit->isReadError())
            continue;
        if (hit->line - 1 > lineNumber)
            return;
        if (hit->line - 1 < lineNumber)
            continue;
        // The offset places the hit also in lines longer than the stored
        // line text, whose columns count from a later byte.
        int from = hit->startColumn;
        const std::int64_t fromOffset = hit->offset - start;
        if (fromOffset >= 0 && fromOffset <= line.length())
            from = static_cast<int>(fromOffset);
        const int to = from + std::max(0, hit->endColumn - hit->startColumn);
        const int role = nextHit == m_view.m_currentHit ? RoleViewCurrentHit : RoleViewSearchHit;
        const qreal left = widthTo(m_metrics, line, from);
        const qreal right = widthTo(m_metrics, line, to);
        m_painter.fillRect(QRectF(left, y, right - left, m_view.m_lineHeight),
                           toColor(m_view.m_config.roleBrush(role)));
        m_painter.setPen(toColor(m_view.m_config.roleColor(role, RoleForeground)));
        m_painter.drawText(QPointF(left, y + m_metrics.ascent()), shownChars(line, from, to));
    }
}

ShowTextPainter::LineSelection ShowTextPainter::selectionOn(std::int64_t line) const
{
    if (!m_view.selectionShown())
        return {kToLineEnd, kToLineEnd};
    const auto [from, to] = m_view.orderedSelection();
    if (line < from.line || line > to.line)
        return {kToLineEnd, kToLineEnd};
    return {line == from.line ? from.column : 0, line == to.line ? to.column : kToLineEnd};
}

int ShowTextPainter::firstHitFrom(std::int64_t line) const
{
    // Hits come in file order, so the first one at or after the line is
    // found by halving; a read-error marker has no line and is skipped.
    const FoundFile& file = *m_view.m_file;
    int low = 1;
    int high = file.hitCount() + 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (file.hit(middle)->line - 1 < line)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace quorliner
