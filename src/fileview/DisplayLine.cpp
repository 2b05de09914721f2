#include "fileview/DisplayLine.h"

#include "platform/TextCoding.h"

#include <algorithm>

namespace quorliner {

DisplayLine::DisplayLine(std::string_view raw, bool dosText) : m_bytes(raw)
{
    if (dosText)
        platform::oemToAnsiInPlace(m_bytes.data(), m_bytes.size());
    // A tab is one blank wide, so byte columns and shown characters stay
    // one for one.
    std::replace(m_bytes.begin(), m_bytes.end(), '\t', ' ');
    m_lowered = m_bytes;
    if (dosText)
        platform::lowerWin1252InPlace(m_lowered.data(), m_lowered.size());
    else
        platform::lowerNativeInPlace(m_lowered.data(), m_lowered.size());

    platform::DecodedLine decoded = platform::decodeLine(raw, dosText);
    std::replace(decoded.text.begin(), decoded.text.end(), u'\t', u' ');
    m_text = QString::fromStdU16String(decoded.text);
    m_charOfByte = std::move(decoded.charOfByte);
}

int DisplayLine::charAt(int column) const
{
    if (column <= 0)
        return 0;
    return m_charOfByte[static_cast<std::size_t>(std::min(column, length()))];
}

QString DisplayLine::chars(int from, int to) const
{
    const int first = charAt(from);
    return m_text.mid(first, std::max(0, charAt(to) - first));
}

int DisplayLine::nextColumn(int column) const
{
    if (column < 0)
        return 0;
    if (column >= length())
        return column + 1;
    const int here = m_charOfByte[static_cast<std::size_t>(column)];
    int next = column + 1;
    while (next < length() && m_charOfByte[static_cast<std::size_t>(next)] == here)
        ++next;
    return next;
}

int DisplayLine::previousColumn(int column) const
{
    if (column <= 0)
        return 0;
    if (column > length())
        return column - 1;
    const int character = m_charOfByte[static_cast<std::size_t>(column - 1)];
    int start = column - 1;
    while (start > 0 && m_charOfByte[static_cast<std::size_t>(start - 1)] == character)
        --start;
    return start;
}

qreal DisplayLine::widthTo(const QFontMetricsF& metrics, int column) const
{
    return metrics.horizontalAdvance(m_text.left(charAt(column)));
}

int DisplayLine::columnAt(const QFontMetricsF& metrics, qreal x) const
{
    // Widths grow with the column, so the largest fitting character count
    // is found by halving.
    int low = 0;
    int high = static_cast<int>(m_text.size());
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(m_text.left(middle)) <= x)
            low = middle;
        else
            high = middle - 1;
    }
    const auto first = std::lower_bound(m_charOfByte.begin(), m_charOfByte.end(), low);
    return static_cast<int>(first - m_charOfByte.begin());
}

} // namespace quorliner
