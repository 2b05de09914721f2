#include "search/HitStore.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

#include "search/HitBudget.h"

namespace quorliner {
namespace {

constexpr std::int64_t kMost32 = std::numeric_limits<std::uint32_t>::max();

// Room for `needed` elements: a half more than there is, so that a file
// with millions of hits copies each a few times and wastes a third at most;
// the first hit of a file takes exactly its own.
template <typename T>
void makeRoom(PodBuffer<T>& buffer, std::size_t needed)
{
    if (needed <= buffer.capacity())
        return;
    buffer.reserve(std::max(needed, buffer.capacity() + buffer.capacity() / 2));
}

template <typename T>
std::int64_t blockBytes(const PodBuffer<T>& buffer)
{
    if (buffer.mappedBytes() != 0)
        return static_cast<std::int64_t>(buffer.mappedBytes());
    return HitBudget::bytesOfBlock(buffer.capacity() * sizeof(T));
}

} // namespace

SearchHit HitStore::at(int index) const
{
    assert(index >= 0 && index < count() && "a hit of the store");
    const Record& record = m_records[m_first + static_cast<std::size_t>(index)];
    if (record.textLength == kWide) {
        const Wide& wide = m_wide[record.text];
        return {std::string_view(m_arena.data() + wide.text, wide.textLength),
                wide.offset,
                wide.startColumn,
                wide.endColumn,
                wide.line,
                wide.lineColumn};
    }
    const int startColumn = static_cast<int>(record.startColumn);
    return {std::string_view(m_arena.data() + record.text, record.textLength),
            record.offset,
            startColumn,
            startColumn + static_cast<int>(record.matchLength),
            static_cast<std::int64_t>(record.line),
            startColumn + static_cast<std::int64_t>(record.lead)};
}

void HitStore::appendText(std::string_view text)
{
    makeRoom(m_arena, m_arena.size() + text.size());
    m_arena.append(text.data(), text.size());
}

std::uint64_t HitStore::placeText(const SearchHit& hit)
{
    const std::string_view text = hit.lineText;
    if (count() > 0) {
        const SearchHit last = at(count() - 1);
        const auto lastAt = static_cast<std::uint64_t>(last.lineText.data() - m_arena.data());
        if (text == last.lineText)
            return lastAt;
        // Both texts are bytes of one line of the file: where this one
        // starts within the last one follows from their offsets. The bytes
        // are compared all the same, so a text that only claims so is kept
        // whole.
        const std::int64_t shift = (hit.offset - hit.startColumn) - (last.offset - last.startColumn);
        const auto lastLength = static_cast<std::int64_t>(last.lineText.size());
        if (hit.line == last.line && shift > 0 && shift < lastLength) {
            const auto from = static_cast<std::size_t>(shift);
            const std::size_t overlap = std::min(last.lineText.size() - from, text.size());
            const std::uint64_t at = lastAt + from;
            if (last.lineText.substr(from, overlap) == text.substr(0, overlap)) {
                if (overlap == text.size())
                    return at;
                if (at + overlap == m_arena.size()) {
                    appendText(text.substr(overlap));
                    return at;
                }
            }
        }
    }
    const std::uint64_t at = m_arena.size();
    appendText(text);
    return at;
}

void HitStore::add(const SearchHit& hit)
{
    makeRoom(m_records, m_records.size() + 1);
    const std::uint64_t text = placeText(hit);
    const std::int64_t lead = hit.lineColumn - hit.startColumn;
    const std::int64_t matchLength = std::int64_t{hit.endColumn} - hit.startColumn;
    Record record{};
    record.offset = hit.offset;
    const bool fits = hit.line >= 0 && hit.line <= kMost32 && lead >= 0 && lead <= kMost32
                      && static_cast<std::int64_t>(text) <= kMost32 && hit.lineText.size() < kWide
                      && hit.startColumn >= 0 && hit.startColumn < (1 << 10) && matchLength >= 0
                      && matchLength < (1 << 11);
    if (fits) {
        record.line = static_cast<std::uint32_t>(hit.line);
        record.lead = static_cast<std::uint32_t>(lead);
        record.text = static_cast<std::uint32_t>(text);
        record.textLength = static_cast<std::uint32_t>(hit.lineText.size());
        record.startColumn = static_cast<std::uint32_t>(hit.startColumn);
        record.matchLength = static_cast<std::uint32_t>(matchLength);
    } else {
        assert(m_wide.size() < static_cast<std::size_t>(kMost32) && "a hit count fits an int");
        makeRoom(m_wide, m_wide.size() + 1);
        m_wide.push_back({hit.offset, hit.line, hit.lineColumn, text, hit.lineText.size(), hit.startColumn,
                          hit.endColumn});
        record.text = static_cast<std::uint32_t>(m_wide.size() - 1);
        record.textLength = kWide;
    }
    m_records.push_back(record);
}

void HitStore::takeFrom(HitStore& from, int most, std::int64_t lineOffset, std::int64_t firstLineShift)
{
    assert(&from != this && "hits move between stores");
    const int moved = most < 0 || most > from.count() ? from.count() : most;
    if (moved == from.count() && m_records.empty() && from.m_first == 0 && lineOffset == 0 && firstLineShift == 0) {
        swap(from);
        return;
    }
    makeRoom(m_records, m_records.size() + static_cast<std::size_t>(moved));
    for (int i = 0; i < moved; ++i) {
        SearchHit hit = from.at(i);
        if (hit.line == 1)
            hit.lineColumn += firstLineShift;
        hit.line += lineOffset;
        add(hit);
    }
    from.m_first += static_cast<std::size_t>(moved);
    if (from.isEmpty())
        from.clear();
}

void HitStore::clear()
{
    m_records.release();
    m_arena.release();
    m_wide.release();
    m_first = 0;
}

void HitStore::swap(HitStore& other) noexcept
{
    m_records.swap(other.m_records);
    m_arena.swap(other.m_arena);
    m_wide.swap(other.m_wide);
    std::swap(m_first, other.m_first);
}

std::int64_t HitStore::bytes() const
{
    return blockBytes(m_records) + blockBytes(m_arena) + blockBytes(m_wide);
}

} // namespace quorliner
