#include "highlight/CommentScan.h"

#include "common/ByteScan.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace quorliner {

namespace {

// Longer string delimiters are not used by the pre-pass.
constexpr std::size_t kMaxScanDelimiter = 51;

// Byte classes of the pre-pass.
constexpr unsigned char kPlain = 0;
constexpr unsigned char kStringStart = 1;
constexpr unsigned char kBlockStart = 2;
constexpr unsigned char kBlockEnd = 3;
constexpr unsigned char kLineBreakInString = 4;

} // namespace

CommentScanner::CommentScanner(const HighlightSet& set, const char* text, std::int64_t length)
    : m_set(set), m_text(text), m_length(text == nullptr ? 0 : std::max<std::int64_t>(length, 0))
{
    for (const std::string& delimiter : set.stringDelimiters) {
        if (!delimiter.empty() && delimiter.size() <= kMaxScanDelimiter)
            m_delimiters.push_back(&delimiter);
    }
    // One class per byte value; where markers of different kinds share a
    // first byte, block ends win over block starts and both over strings.
    for (const std::string* delimiter : m_delimiters)
        m_classOf[static_cast<unsigned char>(delimiter->front())] = kStringStart;
    for (const std::string& start : set.blockStarts) {
        if (!start.empty())
            m_classOf[static_cast<unsigned char>(start.front())] = kBlockStart;
    }
    for (const std::string& end : set.blockEnds) {
        if (!end.empty())
            m_classOf[static_cast<unsigned char>(end.front())] = kBlockEnd;
    }

    // The bytes that can change anything in each state; every other byte
    // is passed over one at a time by the pass.
    const auto acting = [this](State state, unsigned char byteClass) {
        switch (state) {
        case Plain:
            return byteClass == kStringStart || byteClass == kBlockStart;
        case InString:
            return byteClass == kStringStart;
        case InComment:
            return byteClass == kBlockEnd;
        default:
            return false;
        }
    };
    for (int state = 0; state < kStateCount; ++state) {
        Events& events = m_events[static_cast<std::size_t>(state)];
        events.lineBreaks = state == InString;
        for (int byte = 0; byte < 256; ++byte) {
            if (!acting(static_cast<State>(state), m_classOf[static_cast<std::size_t>(byte)]))
                continue;
            events.table[static_cast<std::size_t>(byte)] = true;
            if (events.count < static_cast<int>(events.values.size()))
                events.values[static_cast<std::size_t>(events.count)] = static_cast<unsigned char>(byte);
            ++events.count;
        }
        if (events.lineBreaks) {
            events.table['\r'] = true;
            events.table['\n'] = true;
        }
    }
}

CommentScanner::State CommentScanner::state() const
{
    if (m_openString != nullptr)
        return InString;
    return m_inComment ? InComment : Plain;
}

std::int64_t CommentScanner::nextEvent(std::int64_t from, std::int64_t limit) const
{
    const Events& events = m_events[state()];
    if (events.count == 0 && !events.lineBreaks)
        return limit;
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_text);
    if (events.count <= 4) {
        bytescan::CandidateFilter filter;
        filter.firstCount = events.count;
        std::copy_n(events.values.begin(), events.count, filter.first);
        const bytescan::BlockScanner scanner(filter);
        constexpr auto kBlock = static_cast<std::int64_t>(bytescan::kBlockSize);
        const std::int64_t blocksEnd = from + std::max<std::int64_t>(limit - from, 0) / kBlock * kBlock;
        while (from < blocksEnd) {
            // A line limit where the scan starts leaves every block with a
            // break; without one, a block is also left where a CR takes a CR.
            bytescan::LineState state;
            if (events.lineBreaks)
                state.lineLimit = state.line;
            bytescan::BlockMasks masks;
            const auto block = static_cast<std::int64_t>(scanner.next(
                bytes, static_cast<std::size_t>(from), static_cast<std::size_t>(blocksEnd), state, masks));
            if (block >= blocksEnd) {
                from = blocksEnd;
                break;
            }
            std::uint64_t found = masks.candidates;
            if (events.lineBreaks)
                found |= masks.cr | masks.lf;
            if (found != 0)
                return block + std::countr_zero(found);
            from = block + kBlock;
        }
    }
    while (from < limit && !events.table[bytes[from]])
        ++from;
    return from;
}

void CommentScanner::scan(std::int64_t until, std::vector<CommentRange>& ranges)
{
    const std::int64_t end = std::min(until, m_length);
    while (m_position < end) {
        m_position = nextEvent(m_position, end);
        if (m_position >= end)
            break;
        m_position += step(m_position, ranges);
    }
}

std::int64_t CommentScanner::step(std::int64_t i, std::vector<CommentRange>& ranges)
{
    const auto byte = static_cast<unsigned char>(m_text[i]);
    const bool lineBreak = byte == '\r' || byte == '\n';
    // Strings never span lines: a line break closes an open string.
    const unsigned char c = m_openString != nullptr && lineBreak ? kLineBreakInString : m_classOf[byte];
    // A marker is consumed whole once it has matched, so "/*/" does not
    // both open and close a comment.
    std::int64_t taken = 1;
    const std::string_view here(m_text + i, static_cast<std::size_t>(m_length - i));

    if ((c == kStringStart || c == kLineBreakInString) && !m_inComment) {
        for (const std::string* delimiter : m_delimiters) {
            if (!here.starts_with(*delimiter))
                continue;
            if (m_openString == nullptr) {
                m_openString = delimiter;
                taken = static_cast<std::int64_t>(delimiter->size());
                break;
            }
            // Another delimiter inside the string is passed over.
            if (*delimiter == *m_openString) {
                m_openString = nullptr;
                taken = static_cast<std::int64_t>(delimiter->size());
                break;
            }
        }
    } else if (m_openString == nullptr) {
        if (m_inComment && c == kBlockEnd) {
            for (const std::string& blockEnd : m_set.blockEnds) {
                if (!blockEnd.empty() && here.starts_with(blockEnd)) {
                    taken = static_cast<std::int64_t>(blockEnd.size());
                    ranges.push_back({m_commentStart, i + taken - 1});
                    m_inComment = false;
                    break;
                }
            }
        } else if (!m_inComment && c == kBlockStart) {
            for (const std::string& blockStart : m_set.blockStarts) {
                if (!blockStart.empty() && here.starts_with(blockStart)) {
                    m_inComment = true;
                    m_commentStart = i;
                    taken = static_cast<std::int64_t>(blockStart.size());
                    break;
                }
            }
        }
    }
    if (c == kLineBreakInString)
        m_openString = nullptr;
    return taken;
}

std::vector<CommentRange> ComputeCommentRanges(const HighlightSet& set, const char* text, std::int64_t length)
{
    std::vector<CommentRange> ranges;
    CommentScanner scanner(set, text, length);
    scanner.scan(length, ranges);
    return ranges;
}

} // namespace quorliner
