#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace quorliner {

// The memory that the hits kept by every search of the program may take
// together. Each hit counts from its making until its record is freed; a
// search whose hits pass the limit is stopped (its stop flag set) and then
// ends on its own, keeping what it has found. Shared by a search and every
// record it makes, which may outlive it.
class HitBudget {
public:
    // `stop`: set to 1 once the limit is passed; may be null.
    HitBudget(std::int64_t limit, std::atomic<int>* stop) : m_limit(limit), m_stop(stop) {}
    HitBudget(const HitBudget&) = delete;
    HitBudget& operator=(const HitBudget&) = delete;

    void take(std::int64_t bytes)
    {
        const std::int64_t used = s_used.fetch_add(bytes, std::memory_order_relaxed) + bytes;
        if (used > m_limit && !m_exceeded.exchange(true)) {
            if (std::atomic<int>* stop = m_stop.load())
                stop->store(1);
        }
    }
    void give(std::int64_t bytes) { s_used.fetch_sub(bytes, std::memory_order_relaxed); }

    bool exceeded() const { return m_exceeded.load(); }
    // Once the search has ended: nothing is stopped any more.
    void forgetStop() { m_stop.store(nullptr); }

    // What a block of `bytes` takes from the heap, its header and rounding
    // with it (none for none).
    static std::int64_t bytesOfBlock(std::size_t bytes);
    // What one hit takes at the least in its record's store: its fixed-size
    // record and, unless it shares them with the hit before, the bytes of
    // its line text. The store counts what it really holds, the slack of
    // its growth included.
    static std::int64_t bytesOfHit(std::size_t lineTextLength);

    // A fifth of the machine's memory, at least 64 MiB; tests may set
    // another (0: back to that).
    static std::int64_t defaultLimit();
    static void setDefaultLimit(std::int64_t limit);
    // What the hits of every search take now.
    static std::int64_t used() { return s_used.load(std::memory_order_relaxed); }

private:
    static std::atomic<std::int64_t> s_used;
    const std::int64_t m_limit;
    std::atomic<std::atomic<int>*> m_stop;
    std::atomic<bool> m_exceeded{false};
};

} // namespace quorliner
