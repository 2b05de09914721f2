#include "results/RowPainting.h"

#include "fileview/ShownLine.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QRect>

namespace quorliner {

namespace {

const QString kEllipsis = QStringLiteral("...");

} // namespace

QString nativeDisplayText(std::string_view bytes)
{
    return decodedText(bytes, false);
}

void drawCellText(QPainter& painter, int x, int top, const QString& text)
{
    painter.drawText(QRect(x, top, 1 << 20, painter.fontMetrics().height() + 2),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
}

QString fittedCellText(const QFontMetrics& metrics, const QString& text, int columnWidth)
{
    if (columnWidth >= metrics.horizontalAdvance(text) + kCellMargin)
        return text;
    if (columnWidth >= metrics.horizontalAdvance(kEllipsis) + kCellMargin)
        return kEllipsis;
    return {};
}

void drawRightAlignedCell(QPainter& painter, const QFontMetrics& metrics, const QString& text, int right,
                          int columnWidth, int top)
{
    const QString shown = fittedCellText(metrics, text, columnWidth);
    if (shown.isEmpty())
        return;
    drawCellText(painter, right - kCellMargin - metrics.horizontalAdvance(shown), top, shown);
}

void drawFocusFrame(QPainter& painter, const QRect& rect, const QColor& color)
{
    painter.save();
    painter.setPen(QPen(color, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace quorliner
