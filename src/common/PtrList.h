#pragma once

// The program's list of entries addressed by 1-based positions.
//
// A position that names no entry is answered with "none" (a null pointer),
// and the position of an absent entry is count + 1, so callers can test
// "found" with `pos <= count()`. The slot type says who owns the entries:
// `PtrList<T>` only points at them, `OwnedPtrList<T>` owns them and frees
// whatever it still holds when it is cleared or destroyed.

#include <cassert>
#include <cstddef>
#include <deque>
#include <memory>
#include <utility>

namespace quorliner {

template <typename T, typename Slot>
class BasicPtrList {
public:
    using SlotType = Slot;

    BasicPtrList() = default;
    BasicPtrList(const BasicPtrList&) = delete;
    BasicPtrList& operator=(const BasicPtrList&) = delete;
    BasicPtrList(BasicPtrList&&) noexcept = default;
    BasicPtrList& operator=(BasicPtrList&&) noexcept = default;

    void addHead(Slot entry) { m_entries.push_front(std::move(entry)); }
    void addTail(Slot entry) { m_entries.push_back(std::move(entry)); }

    // Inserts so that the new entry stands at `position`; positions before
    // the first or after the last entry add at that end.
    void insertAt(int position, Slot entry)
    {
        if (position <= 1) {
            addHead(std::move(entry));
            return;
        }
        if (position > count()) {
            addTail(std::move(entry));
            return;
        }
        m_entries.insert(m_entries.begin() + (position - 1), std::move(entry));
    }

    // Removing from an empty list gives an empty slot.
    Slot removeHead()
    {
        if (m_entries.empty())
            return Slot{};
        Slot entry = std::move(m_entries.front());
        m_entries.pop_front();
        return entry;
    }

    Slot removeTail()
    {
        if (m_entries.empty())
            return Slot{};
        Slot entry = std::move(m_entries.back());
        m_entries.pop_back();
        return entry;
    }

    // Takes the first slot that holds `entry` out of the list; an empty slot
    // when the list does not hold it.
    Slot remove(const T* entry)
    {
        const int position = positionOf(entry);
        if (position > count())
            return Slot{};
        auto it = m_entries.begin() + (position - 1);
        Slot taken = std::move(*it);
        m_entries.erase(it);
        return taken;
    }

    int positionOf(const T* entry) const
    {
        int position = 1;
        for (const Slot& slot : m_entries) {
            if (pointerOf(slot) == entry)
                return position;
            ++position;
        }
        return position;
    }

    T* at(int position) const
    {
        if (position < 1 || position > count())
            return nullptr;
        return pointerOf(m_entries[static_cast<std::size_t>(position - 1)]);
    }

    T* first() const { return m_entries.empty() ? nullptr : pointerOf(m_entries.front()); }
    T* last() const { return m_entries.empty() ? nullptr : pointerOf(m_entries.back()); }
    int count() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

    // Iteration visits the slots in list order.
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    static T* pointerOf(T* slot) { return slot; }
    static T* pointerOf(const std::unique_ptr<T>& slot) { return slot.get(); }

    std::deque<Slot> m_entries;
};

template <typename T>
using PtrList = BasicPtrList<T, T*>;

template <typename T>
using OwnedPtrList = BasicPtrList<T, std::unique_ptr<T>>;

} // namespace quorliner
