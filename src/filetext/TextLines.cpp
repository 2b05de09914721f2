#include "filetext/TextLines.h"

#include "filetext/LineIndex.h"

#include <algorithm>
#include <cstdlib>

namespace quorliner {

void TextLines::reset(const char* text, std::int64_t length)
{
    m_text = text;
    m_length = text == nullptr ? 0 : length;
    m_starts = nullptr;
    m_complete = false;
    m_anchor.reset();
    m_recent.reset();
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
    m_anchor = Known{line, lineStartBefore(m_text, offset)};
    m_recent.reset();
}

std::int64_t TextLines::lineStart(std::int64_t line) const
{
    if (m_text == nullptr || line <= 0)
        return 0;
    static const std::vector<std::int64_t> kFirstOnly{0};
    const std::vector<std::int64_t>& starts = m_starts != nullptr && !m_starts->empty() ? *m_starts : kFirstOnly;
    if (m_complete)
        return lineStartOf(starts, m_text, m_length, line);

    const std::size_t entry = std::min(static_cast<std::size_t>(line / kLineIndexStep), starts.size() - 1);
    Known from{static_cast<std::int64_t>(entry) * kLineIndexStep, starts[entry]};
    std::int64_t distance = line - from.line;
    for (const std::optional<Known>& known : {m_anchor, m_recent}) {
        if (known && known->start < m_length && std::llabs(line - known->line) < distance) {
            from = *known;
            distance = std::llabs(line - known->line);
        }
    }
    std::int64_t position = from.start;
    if (line >= from.line) {
        for (std::int64_t skip = line - from.line; skip > 0 && position < m_length; --skip)
            position = nextLineStart(m_text, m_length, position);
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
    return lineLengthAt(m_text, m_length, lineStart(line));
}

} // namespace quorliner
