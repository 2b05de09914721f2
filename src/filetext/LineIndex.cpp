#include "filetext/LineIndex.h"

#include "common/ByteScan.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quorliner {

namespace {

using bytescan::kBlockSize;

const unsigned char* bytesOf(const char* text)
{
    return reinterpret_cast<const unsigned char*>(text);
}

// The CR and LF masks of the 64 bytes at `at`, of which only `valid` count.
bytescan::BlockMasks breakMasks(const char* text, std::int64_t at, std::int64_t valid)
{
    if (valid >= kBlockSize)
        return bytescan::classifyBlock<0, false>(bytesOf(text) + at, {});
    unsigned char tail[kBlockSize] = {};
    std::memcpy(tail, text + at, static_cast<std::size_t>(valid));
    return bytescan::classifyBlock<0, false>(tail, {});
}

// The offset after the break that ends at `breakAt` (a CR or LF byte).
std::int64_t afterBreak(const char* text, std::int64_t breakAt)
{
    return breakAt + (text[breakAt] == '\r' ? 2 : 1);
}

bool isBreak(char byte)
{
    return byte == '\r' || byte == '\n';
}

// A CR ends a line unless the CR before it swallowed it: in a run of CRs
// the first, third, … end lines (the byte before the run is no CR, so
// nothing swallowed the first).
bool crEndsLine(const char* text, std::int64_t at)
{
    std::int64_t run = 1;
    while (at - run >= 0 && text[at - run] == '\r')
        ++run;
    return run % 2 == 1;
}

// The last CR or LF before `offset`, or -1.
std::int64_t lastBreakBefore(const char* text, std::int64_t offset)
{
    std::int64_t end = offset;
    while (end >= kBlockSize) {
        const bytescan::BlockMasks masks = bytescan::classifyBlock<0, false>(bytesOf(text) + end - kBlockSize, {});
        if (const std::uint64_t breaks = masks.cr | masks.lf; breaks != 0)
            return end - 1 - std::countl_zero(breaks);
        end -= kBlockSize;
    }
    std::int64_t at = end - 1;
    while (at >= 0 && !isBreak(text[at]))
        --at;
    return at;
}

} // namespace

std::int64_t findLineBreak(const char* text, std::int64_t length, std::int64_t from)
{
    if (text == nullptr)
        return length;
    std::int64_t at = std::max<std::int64_t>(from, 0);
    while (at + kBlockSize <= length) {
        const bytescan::BlockMasks masks = bytescan::classifyBlock<0, false>(bytesOf(text) + at, {});
        if (const std::uint64_t breaks = masks.cr | masks.lf; breaks != 0)
            return at + std::countr_zero(breaks);
        at += kBlockSize;
    }
    while (at < length && !isBreak(text[at]))
        ++at;
    return std::min(at, std::max<std::int64_t>(length, 0));
}

std::int64_t lineLengthAt(const char* text, std::int64_t length, std::int64_t start)
{
    if (text == nullptr || start >= length)
        return 0;
    return findLineBreak(text, length, start) - start;
}

std::int64_t nextLineStart(const char* text, std::int64_t length, std::int64_t start)
{
    const std::int64_t end = start + lineLengthAt(text, length, start);
    if (end >= length)
        return length;
    return std::min(afterBreak(text, end), length);
}

std::int64_t lineStartBefore(const char* text, std::int64_t offset)
{
    const std::int64_t at = lastBreakBefore(text, offset);
    if (at < 0)
        return 0;
    if (text[at] == '\n' || !crEndsLine(text, at))
        return at + 1;
    return at + 2;
}

std::int64_t previousLineStart(const char* text, std::int64_t start)
{
    if (start <= 0)
        return 0;
    // The break that ends the line before: the CR two bytes back when it
    // swallowed the byte before `start`, else the LF just before it.
    std::int64_t breakAt = start - 1;
    if (start >= 2 && text[start - 2] == '\r' && crEndsLine(text, start - 2))
        breakAt = start - 2;
    return lineStartBefore(text, breakAt);
}

LineIndexer::LineIndexer(const char* text, std::int64_t length, std::optional<std::int64_t> knownLineCount)
    : m_text(text), m_length(text == nullptr ? 0 : std::max<std::int64_t>(length, 0)), m_known(knownLineCount)
{
    if (m_known)
        m_known = std::max<std::int64_t>(*m_known, 0);
}

void LineIndexer::scan(std::int64_t until, std::vector<std::int64_t>& starts)
{
    if (!m_started) {
        m_started = true;
        starts.push_back(0);
    }
    const std::int64_t end = std::min(until, m_length);
    while (!m_done && m_position < end) {
        const std::int64_t valid = std::min<std::int64_t>(kBlockSize, m_length - m_position);
        const bytescan::BlockMasks masks = breakMasks(m_text, m_position, valid);
        const std::uint64_t taken = (masks.cr << 1) | (m_skipNext ? 1u : 0u);
        std::uint64_t breaks = 0;
        if ((masks.cr & taken) == 0) {
            // No CR follows a CR: every CR ends a line, and an LF does
            // unless a CR took it.
            breaks = masks.cr | (masks.lf & ~taken);
            m_skipNext = (masks.cr >> (kBlockSize - 1)) != 0;
        } else {
            std::uint64_t events = masks.cr | masks.lf;
            int skip = m_skipNext ? 0 : kBlockSize + 1;
            while (events != 0) {
                const int i = std::countr_zero(events);
                events &= events - 1;
                if (i == skip)
                    continue;
                breaks |= std::uint64_t{1} << i;
                if (((masks.cr >> i) & 1u) != 0)
                    skip = i + 1;
            }
            m_skipNext = skip == kBlockSize;
        }
        addBreaks(breaks, masks.cr, m_position, starts);
        m_position += valid;
    }
    if (m_position >= m_length)
        m_done = true;
}

void LineIndexer::addBreaks(std::uint64_t breaks, std::uint64_t crs, std::int64_t base,
                            std::vector<std::int64_t>& starts)
{
    const int count = bytescan::countBits(breaks);
    const std::int64_t limit = m_known.value_or(INT64_MAX);
    // Most blocks neither reach a 20th line nor the known count.
    if (m_breaks % kLineIndexStep + count < kLineIndexStep && m_breaks + count <= limit) {
        m_breaks += count;
        return;
    }
    while (breaks != 0) {
        const int i = std::countr_zero(breaks);
        breaks &= breaks - 1;
        ++m_breaks;
        if (m_breaks > limit) {
            m_breaks = limit;
            m_done = true;
            return;
        }
        const std::int64_t next = base + i + (((crs >> i) & 1u) != 0 ? 2 : 1);
        if (m_breaks % kLineIndexStep == 0 && next < m_length)
            starts.push_back(next);
    }
}

LineIndex buildLineIndex(const char* text, std::int64_t length, std::optional<std::int64_t> knownLineCount)
{
    LineIndex index;
    if (knownLineCount)
        index.starts.reserve(static_cast<std::size_t>(std::max<std::int64_t>(*knownLineCount, 0) / kLineIndexStep + 2));
    LineIndexer indexer(text, length, knownLineCount);
    indexer.scan(INT64_MAX, index.starts);
    index.lineCount = indexer.lineCount();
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
