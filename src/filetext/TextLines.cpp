#include "filetext/TextLines.h"

#include "filetext/LineIndex.h"

#include <algorithm>
#include <cstdlib>

namespace quorliner {

namespace {

// Lines from this length on have their length remembered.
constexpr std::int64_t kRememberedLength = 1 << 16;

} // namespace

void TextLines::reset(const char* text, std::int64_t length)
{
    m_text = text;
    m_length = text == nullptr ? 0 : length;
    m_starts = nullptr;
    m_complete = false;
    m_anchor.reset();
    m_recent.reset();
    m_longLengths = {};
}

void TextLines::setIndex(const std::vector<std::int64_t>* starts, bool complete)
{
    m_starts = starts;
    m_complete = complete;
    if (complete) {
        m_anchor.reset();
        m_recent.reset();
    }
}

void TextLines::setAnchor(std::int64_t line, std::int64_t offset)
{
    if (m_complete || m_text == nullptr || line < 0 || offset < 0 || offset >= m_length)
        return;
    // Lines the index has reached (line 0 always) are found from it.
    const std::size_t entries = m_starts != nullptr ? std::max<std::size_t>(m_starts->size(), 1) : 1;
    if (line < static_cast<std::int64_t>(entries) * kLineIndexStep)
        return;
    m_anchor = Known{line, lineStartBefore(m_text, offset)};
    m_recent.reset();
}

std::int64_t TextLines::lineStart(std::int64_t line) const
{
    if (m_text == nullptr || line <= 0)
        return 0;
    static const std::vector<std::int64_t> kFirstOnly{0};
    const std::vector<std::int64_t>& starts = m_starts != nullptr && !m_starts->empty() ? *m_starts : kFirstOnly;
    const std::size_t entry = std::min(static_cast<std::size_t>(line / kLineIndexStep), starts.size() - 1);
    Known from{static_cast<std::int64_t>(entry) * kLineIndexStep, starts[entry]};
    std::int64_t distance = line - from.line;
    if (m_complete) {
        std::int64_t position = from.start;
        for (std::int64_t skip = distance; skip > 0 && position < m_length; --skip)
            position = nextStart(position);
        return std::min(position, m_length);
    }
    for (const std::optional<Known>& known : {m_anchor, m_recent}) {
        if (known && known->start < m_length && std::llabs(line - known->line) < distance) {
            from = *known;
            distance = std::llabs(line - known->line);
        }
    }
    std::int64_t position = from.start;
    if (line >= from.line) {
        for (std::int64_t skip = line - from.line; skip > 0 && position < m_length; --skip)
            position = nextStart(position);
    } else {
        for (std::int64_t back = from.line - line; back > 0 && position > 0; --back)
            position = previousLineStart(m_text, position);
    }
    position = std::min(position, m_length);
    if (position < m_length)
        m_recent = Known{line, position};
    return position;
}

std::int64_t TextLines::lineLength(std::int64_t line) const
{
    if (m_text == nullptr)
        return 0;
    return lengthAt(lineStart(line));
}

std::int64_t TextLines::lengthAt(std::int64_t start) const
{
    if (m_text == nullptr || start >= m_length)
        return 0;
    for (const Length& known : m_longLengths) {
        if (known.start == start)
            return known.length;
    }
    const std::int64_t length = lineLengthAt(m_text, m_length, start);
    if (length >= kRememberedLength) {
        m_longLengths[m_nextLength] = {start, length};
        m_nextLength = (m_nextLength + 1) % m_longLengths.size();
    }
    return length;
}

std::int64_t TextLines::nextStart(std::int64_t start) const
{
    const std::int64_t end = start + lengthAt(start);
    if (end >= m_length)
        return m_length;
    return std::min(end + (m_text[end] == '\r' ? 2 : 1), m_length);
}

} // namespace quorliner
