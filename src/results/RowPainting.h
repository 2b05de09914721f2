#pragma once

// Painting shared by the file list and the hit list: both draw their rows
// themselves, cell by cell, as owner-drawn report lists do.

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

#include <string_view>

class QFontMetrics;
class QPainter;
class QRect;

namespace quorliner {

// Native text (a path, a file name) for display: UTF-8, with bytes that are
// not valid UTF-8 shown as the Windows-1252 characters they stand for.
QString nativeDisplayText(std::string_view bytes);

// The gap between a numeric cell's text and its column's right edge.
inline constexpr int kCellMargin = 3;

// Draws `text` with its top-left corner at (x, top), unclipped.
void drawCellText(QPainter& painter, int x, int top, const QString& text);

// A numeric or date cell: the text right-aligned so that it ends 3 pixels
// left of `right`; "..." when the column is narrower than the text plus 3
// pixels; nothing when it is narrower than "..." plus 3 pixels.
void drawRightAlignedCell(QPainter& painter, const QFontMetrics& metrics, const QString& text, int right,
                          int columnWidth, int top);
// What such a cell shows: the text, "..." or nothing.
QString fittedCellText(const QFontMetrics& metrics, const QString& text, int columnWidth);

void drawFocusFrame(QPainter& painter, const QRect& rect, const QColor& color);

// Every row is as high as the list's font plus one pixel.
class FixedRowHeightDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setRowHeight(int height) { m_height = height; }
    int rowHeight() const { return m_height; }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {1, m_height}; }

private:
    int m_height = 16;
};

} // namespace quorliner
