#include "filetext/DisplayLine.h"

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
    m_text = std::move(decoded.text);
    m_charOfByte = std::move(decoded.charOfByte);
}

int DisplayLine::charAt(int column) const
{
    if (column <= 0)
        return 0;
    return m_charOfByte[static_cast<std::size_t>(std::min(column, length()))];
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

} // namespace quorliner
