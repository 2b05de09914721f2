#include "fileview/ShownLine.h"

#include "filetext/DisplayLine.h"
#include "fileview/ViewMetrics.h"
#include "platform/TextCoding.h"

#include <algorithm>

namespace quorliner {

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

qreal widthTo(const ViewMetrics& metrics, const DisplayLine& line, int column)
{
    return metrics.width(line.text().data(), static_cast<std::size_t>(line.charAt(column)));
}

int columnAt(const ViewMetrics& metrics, const DisplayLine& line, qreal x)
{
    // The largest character count whose width fits.
    const char16_t* text = line.text().data();
    const auto count = static_cast<std::size_t>(line.charCount());
    qreal width = 0;
    std::size_t fitting = 0;
    while (fitting < count) {
        const qreal next = width + metrics.advanceAt(text, count, fitting);
        if (next > x)
            break;
        width = next;
        ++fitting;
    }
    const std::vector<int>& charOfByte = line.charOfByte();
    const auto first = std::lower_bound(charOfByte.begin(), charOfByte.end(), static_cast<int>(fitting));
    return static_cast<int>(first - charOfByte.begin());
}

} // namespace quorliner
