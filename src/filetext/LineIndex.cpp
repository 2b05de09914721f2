#include "filetext/LineIndex.h"

#include <string.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/ByteScan.h"

namespace quorliner {

namespace {

constexpr auto kBlock = static_cast<std::int64_t>(bytescan::kBlockSize);
// How far back a search for the last line break looks at a time.
constexpr std::int64_t kBackStep = 4096;

const unsigned char* bytesOf(const char* text)
{
    return reinterpret_cast<const unsigned char*>(text);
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

// The last CR or LF before `offset`, or -1. A step at a time, so that a
// file of CR breaks alone is not searched to its start for an LF.
std::int64_t lastBreakBefore(const char* text, std::int64_t offset)
{
    for (std::int64_t end = offset; end > 0;) {
        const std::int64_t start = std::max<std::int64_t>(0, end - kBackStep);
        const auto* lf = static_cast<const char*>(::memrchr(text + start, '\n', static_cast<std::size_t>(end - start)));
        const std::int64_t after = lf == nullptr ? start : lf - text + 1;
        if (const auto* cr = static_cast<const char*>(::memrchr(text + after, '\r', static_cast<std::size_t>(end - after))))
            return cr - text;
        if (lf != nullptr)
            return lf - text;
        end = start;
    }
    return -1;
}

} // namespace

std::int64_t findLineBreak(const char* text, std::int64_t length, std::int64_t from)
{
    if (text == nullptr)
        return length;
    std::int64_t at = std::max<std::int64_t>(from, 0);
    if (const std::int64_t blocksEnd = at + std::max<std::int64_t>(length - at, 0) / kBlock * kBlock;
        blocksEnd > at) {
        // A line limit where the scan starts leaves every block with a break.
        const bytescan::BlockScanner scanner({});
        bytescan::LineState state;
        state.lineLimit = state.line;
        bytescan::BlockMasks masks;
        const auto block = static_cast<std::int64_t>(scanner.next(
            bytesOf(text), static_cast<std::size_t>(at), static_cast<std::size_t>(blocksEnd), state, masks));
        if (block < blocksEnd)
            return block + std::countr_zero(masks.cr | masks.lf);
        at = blocksEnd;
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
    const bytescan::BlockScanner scanner({});
    while (!m_done && m_position < end) {
        const std::int64_t left = m_length - m_position;
        if (left >= kBlock) {
            const std::int64_t blocks = std::min(left / kBlock, (end - m_position + kBlock - 1) / kBlock);
            scanBlocks(scanner, bytesOf(m_text) + m_position, blocks * kBlock, starts);
        } else {
            // The last bytes, as a block of their own.
            unsigned char tail[bytescan::kBlockSize] = {};
            std::memcpy(tail, m_text + m_position, static_cast<std::size_t>(left));
            scanBlocks(scanner, tail, left, starts);
        }
    }
    if (m_position >= m_length)
        m_done = true;
}

void LineIndexer::scanBlocks(const bytescan::BlockScanner& scanner, const unsigned char* data, std::int64_t length,
                             std::vector<std::int64_t>& starts)
{
    const std::int64_t base = m_position;
    const auto to = static_cast<std::size_t>(length);
    std::size_t at = 0;
    while (!m_done && at < to) {
        // The scan counts the blocks that reach neither the next noted line
        // nor the known count; this loop takes the others.
        const std::int64_t nextNoted = (m_breaks / kLineIndexStep + 1) * kLineIndexStep;
        bytescan::LineState state{m_breaks + 1, m_skipNext};
        state.lineLimit = std::min(nextNoted - 1, m_known.value_or(INT64_MAX)) + 1;
        bytescan::BlockMasks masks;
        const std::size_t block = scanner.next(data, at, to, state, masks);
        m_breaks = state.line - 1;
        m_skipNext = state.skipNext;
        if (block >= to) {
            at = to;
            break;
        }
        takeBlock(masks, base + static_cast<std::int64_t>(block), starts);
        at = block + bytescan::kBlockSize;
    }
    m_position = base + static_cast<std::int64_t>(std::min(at, to));
}

void LineIndexer::takeBlock(const bytescan::BlockMasks& masks, std::int64_t base, std::vector<std::int64_t>& starts)
{
    constexpr int kBits = bytescan::kBlockSize;
    const std::uint64_t taken = (masks.cr << 1) | (m_skipNext ? 1u : 0u);
    std::uint64_t breaks = 0;
    if ((masks.cr & taken) == 0) {
        // No CR follows a CR: every CR ends a line, and an LF does unless a
        // CR took it.
        breaks = masks.cr | (masks.lf & ~taken);
        m_skipNext = (masks.cr >> (kBits - 1)) != 0;
    } else {
        std::uint64_t events = masks.cr | masks.lf;
        int skip = m_skipNext ? 0 : kBits + 1;
        while (events != 0) {
            const int i = std::countr_zero(events);
            events &= events - 1;
            if (i == skip)
                continue;
            breaks |= std::uint64_t{1} << i;
            if (((masks.cr >> i) & 1u) != 0)
                skip = i + 1;
        }
        m_skipNext = skip == kBits;
    }
    addBreaks(breaks, masks.cr, base, starts);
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
