#pragma once

// One paint of the file view: the lines near the update rectangle, each
// token in its role's colours, the selection in role 14 and the hits in
// roles 6 and 7 on top. Everything is drawn at its unscrolled x under an
// origin moved by the horizontal offset.

#include "config/ColorPalette.h"

#include <QColor>
#include <QFontMetricsF>
#include <QRect>

#include <cstdint>

class QPainter;

namespace quorliner {

class CShowText;
class DisplayLine;

class ShowTextPainter {
public:
    ShowTextPainter(const CShowText& view, QPainter& painter, const QRect& update);

    // Paints and returns the widest line width met.
    int paint();

    static QColor toColorOf(RgbColor color) { return QColor(color.red, color.green, color.blue); }

private:
    struct LineSelection {
        int from = 0;
        int to = 0;  // exclusive; past the end means "to the end of the line"
    };

    void paintLine(std::int64_t line, std::int64_t start, int length, qreal y, int& nextHit);
    // Draws columns [from, to) of one token and returns the x after them.
    qreal drawSegment(const DisplayLine& line, int from, int to, int role, qreal x, qreal y,
                      const LineSelection& selection);
    void drawHits(const DisplayLine& line, std::int64_t lineNumber, std::int64_t start, qreal y, int& nextHit);
    LineSelection selectionOn(std::int64_t line) const;
    qreal restWidth(const DisplayLine& line, int column) const;
    int firstHitFrom(std::int64_t line) const;

    QColor foreground(int role) const;
    QColor background(int role) const;
    static QColor toColor(RgbColor color) { return toColorOf(color); }

    const CShowText& m_view;
    QPainter& m_painter;
    QRect m_update;
    QFontMetricsF m_metrics;
    bool m_focus = false;
    bool m_fixedPitch = false;
    qreal m_fixedAdvance = 0;
    qreal m_clipRight = 0;
};

} // namespace quorliner
