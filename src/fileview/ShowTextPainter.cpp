#include "fileview/ShowTextPainter.h"

#include "config/QvConfig.h"
#include "filetext/DisplayLine.h"
#include "filetext/LineIndex.h"
#include "filetext/TextLines.h"
#include "fileview/LinePainter.h"
#include "fileview/LongLine.h"
#include "fileview/ViewMetrics.h"
#include "framework/SystemColors.h"
#include "search/FoundFile.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorliner {

namespace {

constexpr int kSelectionRole = RoleViewMarkings;
constexpr int kToLineEnd = std::numeric_limits<int>::max();
// Bytes decoded before the first one in view of a long line, so that the
// token it is part of is found from its start (a shorter token than this),
// and after the last one.
constexpr std::int64_t kPartContext = 256;

// Columns [from, to) of a whole line as columns of its part from `column`.
int partColumn(int lineColumn, std::int64_t column)
{
    if (lineColumn == kToLineEnd)
        return kToLineEnd;
    return static_cast<int>(std::max<std::int64_t>(0, lineColumn - column));
}

} // namespace

ShowTextPainter::ShowTextPainter(const FileViewPicture& picture, QPainter& painter, const QRect& update)
    : m_picture(picture), m_painter(painter), m_update(update)
{
}

int ShowTextPainter::paint()
{
    const CQvConfig& config = m_picture.config;
    LinePainter lines(m_painter, m_picture.font, m_picture.lineHeight, config, m_picture.focus);
    m_painter.fillRect(m_update, lines.background(RoleViewText));
    const FoundFile* file = m_picture.file;
    const char* text = m_picture.text;
    if (text == nullptr || file == nullptr || !file->isFile() || m_picture.lines == nullptr)
        return 0;

    m_painter.save();
    m_painter.translate(-m_picture.horizontalOffset, 0);
    m_painter.setFont(m_picture.font);

    const int lineHeight = m_picture.lineHeight;
    const std::int64_t length = m_picture.textLength;
    const std::int64_t first = std::max(0, m_picture.topLine - 1);
    const std::int64_t end = first + m_picture.viewportHeight / lineHeight + 2;
    std::int64_t position = m_picture.lines->lineStart(first);
    int nextHit = firstHitFrom(first);
    qreal y = static_cast<qreal>((first - m_picture.topLine) * lineHeight);
    qreal widest = 0;
    const HighlightSet* set = config.useHilighting() != 0 ? file->highlightSet() : nullptr;
    const QColor selected = toQColor(config.roleBrush(kSelectionRole));

    const bool dosText = config.showASCII() != 0;
    const qreal visibleLeft = m_picture.horizontalOffset + m_update.left();
    const qreal visibleRight = m_picture.horizontalOffset + m_update.right() + 1;
    for (std::int64_t line = first; line != end && position < length; ++line) {
        const std::int64_t width = m_picture.lines->lengthAt(position);
        if (y + 2 * lineHeight + 1 > m_update.top() && y < m_update.bottom() + 1) {
            // A long line is decoded and tokenized only where it is seen.
            Part part;
            std::int64_t partEnd = width;
            qreal lineWidth = -1;
            if (width >= kLongLineBytes && m_picture.longLines != nullptr) {
                const LongLine& whole =
                    m_picture.longLines->of(text + position, width, dosText, ViewMetrics::of(m_picture.font));
                part.column = whole.charStart(std::max<std::int64_t>(0, whole.columnAt(visibleLeft) - kPartContext));
                partEnd = whole.charStart(std::min(width, whole.columnAt(visibleRight) + kPartContext));
                part.x0 = whole.xOf(part.column);
                lineWidth = whole.width();
            }
            const DisplayLine shown(std::string_view(text + position + part.column,
                                                     static_cast<std::size_t>(partEnd - part.column)),
                                    dosText);
            // The part is drawn from its own origin, so that the positions
            // of its glyphs stay small also far out in a line of many
            // megabytes.
            m_painter.save();
            m_painter.translate(part.x0, 0);
            lines.setVisibleRange(visibleLeft - part.x0, visibleRight - part.x0);
            const auto [from, to] = selectionOn(line);
            const qreal x = lines.paintLine(shown, set, position + part.column, m_picture.comments, RoleViewText, 0,
                                            y, {partColumn(from, part.column), partColumn(to, part.column), selected});
            widest = std::max(widest, lineWidth >= 0 ? lineWidth : x);
            drawHits(lines, shown, {part.column, 0}, line, position, width, y, nextHit);
            m_painter.restore();
        }
        position = m_picture.lines->nextStart(position);
        y += lineHeight;
    }
    m_painter.restore();
    return static_cast<int>(std::ceil(widest));
}

void ShowTextPainter::drawHits(LinePainter& lines, const DisplayLine& shown, const Part& part,
                               std::int64_t lineNumber, std::int64_t start, std::int64_t length, qreal y, int& nextHit)
{
    const FoundFile& file = *m_picture.file;
    const std::int64_t partEnd = part.column + shown.length();
    for (; nextHit <= file.hitCount(); ++nextHit) {
        const std::optional<SearchHit> hit = file.hit(nextHit);
        if (hit->isReadError())
            continue;
        if (hit->line - 1 > lineNumber)
            return;
        if (hit->line - 1 < lineNumber)
            continue;
        // The offset places the hit also in lines longer than the stored
        // line text, whose columns count from a later byte.
        std::int64_t from = hit->startColumn;
        const std::int64_t fromOffset = hit->offset - start;
        if (fromOffset >= 0 && fromOffset <= length)
            from = fromOffset;
        const std::int64_t to = from + std::max(0, hit->endColumn - hit->startColumn);
        // Only the part in view is drawn.
        if (to <= part.column || from >= std::max(partEnd, part.column + 1))
            continue;
        const int role = nextHit == m_picture.currentHit ? RoleViewCurrentHit : RoleViewSearchHit;
        lines.paintMark(shown, static_cast<int>(std::max<std::int64_t>(0, from - part.column)),
                        static_cast<int>(std::min(to, partEnd) - part.column), toQColor(m_picture.config.roleBrush(role)),
                        toQColor(m_picture.config.roleColor(role, RoleForeground)), part.x0, y);
    }
}

std::pair<int, int> ShowTextPainter::selectionOn(std::int64_t line) const
{
    if (!m_picture.selection)
        return {kToLineEnd, kToLineEnd};
    const auto [from, to] = *m_picture.selection;
    if (line < from.line || line > to.line)
        return {kToLineEnd, kToLineEnd};
    return {line == from.line ? from.column : 0, line == to.line ? to.column : kToLineEnd};
}

int ShowTextPainter::firstHitFrom(std::int64_t line) const
{
    // Hits come in file order, so the first one at or after the line is
    // found by halving; a read-error marker has no line and is skipped.
    const FoundFile& file = *m_picture.file;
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
