#include "fileview/ShowTextPainter.h"

#include "config/QvConfig.h"
#include "filetext/DisplayLine.h"
#include "filetext/LineIndex.h"
#include "filetext/TextLines.h"
#include "fileview/LinePainter.h"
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
    lines.setVisibleRange(m_picture.horizontalOffset + m_update.left(),
                          m_picture.horizontalOffset + m_update.right() + 1);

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

    for (std::int64_t line = first; line != end && position < length; ++line) {
        const auto width = static_cast<std::size_t>(lineLengthAt(text, length, position));
        if (y + 2 * lineHeight + 1 > m_update.top() && y < m_update.bottom() + 1) {
            const DisplayLine shown(std::string_view(text + position, width), config.showASCII() != 0);
            const auto [from, to] = selectionOn(line);
            const qreal x =
                lines.paintLine(shown, set, position, m_picture.comments, RoleViewText, 0, y, {from, to, selected});
            widest = std::max(widest, x);
            drawHits(lines, shown, line, position, y, nextHit);
        }
        position = nextLineStart(text, length, position);
        y += lineHeight;
    }
    m_painter.restore();
    return static_cast<int>(std::ceil(widest));
}

void ShowTextPainter::drawHits(LinePainter& lines, const DisplayLine& line, std::int64_t lineNumber,
                               std::int64_t start, qreal y, int& nextHit)
{
    const FoundFile& file = *m_picture.file;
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
        const int role = nextHit == m_picture.currentHit ? RoleViewCurrentHit : RoleViewSearchHit;
        lines.paintMark(line, from, to, toQColor(m_picture.config.roleBrush(role)),
                        toQColor(m_picture.config.roleColor(role, RoleForeground)), 0, y);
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
