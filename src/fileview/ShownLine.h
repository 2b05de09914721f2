#pragma once

// A display line's characters as the window code draws them: as Qt text,
// and measured in a font. Columns count bytes of the raw line, as in
// `DisplayLine`.

#include <QFontMetricsF>
#include <QString>

namespace quorliner {

class DisplayLine;

// All characters of the line.
QString shownText(const DisplayLine& line);
// The characters of columns [from, to), clamped to the line.
QString shownChars(const DisplayLine& line, int from, int to);

// The width of the first `column` columns (clamped to the line).
qreal widthTo(const QFontMetricsF& metrics, const DisplayLine& line, int column);
// The largest column at a character start whose width is at most x; the
// line's length when x reaches past its end.
int columnAt(const QFontMetricsF& metrics, const DisplayLine& line, qreal x);

} // namespace quorliner
