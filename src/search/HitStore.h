#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "search/PodBuffer.h"
#include "search/SearchHit.h"

namespace quorliner {

// The hits of one file, kept compactly: a small fixed-size record for each
// in one array, the line texts in one byte arena. A hit whose line text
// repeats the one before it, or goes on from it (a later hit in the same
// long line), shares those bytes, so the many hits of one line cost little
// more than their records. The rare hit whose numbers do not fit a record's
// small fields (the read-error marker, a line column beyond 4 GiB, a search
// text longer than a window) keeps them in a side table.
//
// A store is filled by one thread and read by others only after it has been
// handed on. What it hands out views its arena: valid until it changes.
class HitStore {
public:
    // What one record takes, whatever its hit.
    static constexpr std::size_t kRecordBytes = 24;

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = SearchHit;
        using difference_type = std::ptrdiff_t;
        using reference = SearchHit;
        using pointer = void;

        Iterator() = default;
        Iterator(const HitStore* store, int index) : m_store(store), m_index(index) {}
        SearchHit operator*() const { return m_store->at(m_index); }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }

    private:
        const HitStore* m_store = nullptr;
        int m_index = 0;
    };

    HitStore() = default;
    HitStore(const HitStore&) = delete;
    HitStore& operator=(const HitStore&) = delete;

    int count() const { return static_cast<int>(m_records.size() - m_first); }
    bool isEmpty() const { return count() == 0; }
    // The hit at 0-based `index` (0 … count() − 1).
    SearchHit at(int index) const;
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count()}; }

    // Appends a copy of `hit`; its line text is taken from the hit before
    // where that holds the same bytes.
    void add(const SearchHit& hit);
    // Moves the first `most` hits of `from` (all of them when `most` is
    // negative or beyond its count) to the end of this store, their lines
    // raised by `lineOffset` and the line columns of those in line 1 by
    // `firstLineShift`. A store emptied so gives its memory back.
    void takeFrom(HitStore& from, int most, std::int64_t lineOffset, std::int64_t firstLineShift);
    // Drops every hit and gives the memory back.
    void clear();

    // What the store's memory takes from the heap.
    std::int64_t bytes() const;

private:
    // A hit whose numbers fit: the line column is kept as its lead over the
    // start column, the text as a place in the arena.
    struct Record {
        std::int64_t offset;
        std::uint32_t line;
        std::uint32_t lead;
        std::uint32_t text;
        std::uint32_t textLength : 11;  // kWide: `text` numbers a Wide entry
        std::uint32_t startColumn : 10;
        std::uint32_t matchLength : 11;
    };
    static_assert(sizeof(Record) == kRecordBytes, "a record is as small as its fields");
    static constexpr std::uint32_t kWide = (1u << 11) - 1;

    struct Wide {
        std::int64_t offset;
        std::int64_t line;
        std::int64_t lineColumn;
        std::uint64_t text;
        std::uint64_t textLength;
        int startColumn;
        int endColumn;
    };

    // Where the text of `hit` stands in the arena, appended unless the last
    // hit's text holds it.
    std::uint64_t placeText(const SearchHit& hit);
    void appendText(std::string_view text);
    void swap(HitStore& other) noexcept;

    PodBuffer<Record> m_records;
    PodBuffer<char> m_arena;
    PodBuffer<Wide> m_wide;
    // Records before it have been taken by another store; they go with the
    // rest once the store is empty.
    std::size_t m_first = 0;
};

} // namespace quorliner
