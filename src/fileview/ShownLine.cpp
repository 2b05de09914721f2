#include "fileview/ShownLine.h"

#include "filetext/DisplayLine.h"
#include "platform/TextCoding.h"

#include <algorithm>

namespace quorliner {

namespace {

// The first `count` characters.
QString prefix(const DisplayLine& line, int count)
{
    return QString(reinterpret_cast<const QChar*>(line.text().data()), count);
}

} // namespace

QString decodedText(std::string_view bytes, bool dosText)
{
    return QString::fromStdU16String(platform::decodeLine(bytes, dosText).text);
}

QString shownText(const DisplayLine& line)
{
    return QString::fromStdU16String(line.text());
}

QString shownChars(const DisplayLine& line, int from, int to)
{
    const int first = line.charAt(from);
    const int count = std::max(0, line.charAt(to) - first);
    return QString(reinterpret_cast<const QChar*>(line.text().data() + first), count);
}

qreal widthTo(const QFontMetricsF& metrics, const DisplayLine& line, int column)
{
    return metrics.horizontalAdvance(prefix(line, line.charAt(column)));
}

int columnAt(const QFontMetricsF& metrics, const DisplayLine& line, qreal x)
{
    // Widths grow with the column, so the largest fitting character count
    // is found by halving.
    int low = 0;
    int high = line.charCount();
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(prefix(line, middle)) <= x)
            low = middle;
        else
            high = middle - 1;
    }
    const std::vector<int>& charOfByte = line.charOfByte();
    const auto first = std::lower_bound(charOfByte.begin(), charOfByte.end(), low);
    return static_cast<int>(first - charOfByte.begin());
}

} // namespace quorliner
