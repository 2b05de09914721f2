#pragma once

// A display line's characters as the window code draws them: as Qt text,
// and measured in the view font (`ViewMetrics`). Columns count bytes of the
// raw line, as in `DisplayLine`.

#include <QString>

#include <string_view>

namespace quorliner {

class DisplayLine;
class ViewMetrics;

// Bytes of a file (or a native text, `dosText` false) as they are shown:
// DOS text as Windows-1252, native text as UTF-8 with bytes that are not
// UTF-8 shown as Windows-1252 characters.
QString decodedText(std::string_view bytes, bool dosText);

// All characters of the line.
QString shownText(const DisplayLine& line);
// The characters of columns [from, to), clamped to the line.
QString shownChars(const DisplayLine& line, int from, int to);

// The width of the first `column` columns (clamped to the line).
qreal widthTo(const ViewMetrics& metrics, const DisplayLine& line, int column);
// The largest column at a character start whose width is at most x; the
// line's length when x reaches past its end.
int columnAt(const ViewMetrics& metrics, const DisplayLine& line, qreal x);

} // namespace quorliner
