#include "filetext/LineIndex.h"

#include <algorithm>
#include <cstring>

namespace quorliner {

namespace {

// Finds line breaks with memchr for both characters. The position of the
// next CR is remembered, so an LF file is not searched for CR once per
// line: the whole walk stays linear.
class LineBreakScanner {
public:
    LineBreakScanner(const char* text, std::int64_t length) : m_text(text), m_length(length) {}

    // The first CR or LF at or after `from`, or `length`.
    std::int64_t next(std::int64_t from)
    {
        if (m_nextCr < from)
            m_nextCr = find('\r', from);
        if (m_nextLf < from)
            m_nextLf = find('\n', from);
        return std::min(m_nextCr, m_nextLf);
    }

private:
    std::int64_t find(char byte, std::int64_t from) const
    {
        if (from >= m_length)
            return m_length;
        const void* found = std::memchr(m_text + from, byte, static_cast<std::size_t>(m_length - from));
        return found == nullptr ? m_length : static_cast<const char*>(found) - m_text;
    }

    const char* m_text;
    std::int64_t m_length;
    std::int64_t m_nextCr = -1;
    std::int64_t m_nextLf = -1;
};

// The offset after the break that ends at `breakAt` (a CR or LF byte).
std::int64_t afterBreak(const char* text, std::int64_t breakAt)
{
    return breakAt + (text[breakAt] == '\r' ? 2 : 1);
}

} // namespace

std::int64_t lineLengthAt(const char* text, std::int64_t length, std::int64_t start)
{
    if (text == nullptr || start >= length)
        return 0;
    std::int64_t end = start;
    while (end < length && text[end] != '\r' && text[end] != '\n')
        ++end;
    return end - start;
}

std::int64_t nextLineStart(const char* text, std::int64_t length, std::int64_t start)
{
    const std::int64_t end = start + lineLengthAt(text, length, start);
    if (end >= length)
        return length;
    return std::min(afterBreak(text, end), length);
}

LineIndex buildLineIndex(const char* text, std::int64_t length, std::optional<std::int64_t> knownLineCount)
{
    LineIndex index;
    if (knownLineCount)
        index.starts.reserve(static_cast<std::size_t>(std::max<std::int64_t>(*knownLineCount, 0) / kLineIndexStep + 2));
    index.starts.push_back(0);
    if (text == nullptr || length <= 0) {
        index.lineCount = knownLineCount.value_or(0);
        return index;
    }

    LineBreakScanner scanner(text, length);
    std::int64_t breaks = 0;
    std::int64_t position = 0;
    while (position < length) {
        const std::int64_t breakAt = scanner.next(position);
        if (breakAt >= length)
            break;
        ++breaks;
        position = afterBreak(text, breakAt);
        if (knownLineCount && breaks > *knownLineCount)
            break;
        if (breaks % kLineIndexStep == 0 && position < length)
            index.starts.push_back(position);
    }
    index.lineCount = knownLineCount.value_or(breaks);
    return index;
}

std::int64_t lineStartOf(const std::vector<std::int64_t>& starts, const char* text, std::int64_t length,
                         std::int64_t line)
{
    if (line <= 0 || starts.empty())
        return 0;
    const std::size_t entry = std::min(static_cast<std::size_t>(line / kLineIndexStep), starts.size() - 1);
    std::int64_t position = starts[entry];
    for (std::int64_t skip = line - static_cast<std::int64_t>(entry) * kLineIndexStep; skip > 0 && position < length;
         --skip)
        position = nextLineStart(text, length, position);
    return std::min(position, length);
}

} // namespace quorliner
