#include "search/HitBudget.h"

#include <algorithm>
#include <string>
#include <unistd.h>

#include "search/SearchHit.h"

namespace quorliner {

std::atomic<std::int64_t> HitBudget::s_used{0};

namespace {

std::atomic<std::int64_t> g_limitForTests{0};

// The heap rounds every block up and keeps a word beside it.
constexpr std::int64_t kHeapOverhead = 16;
// A hit is one entry of a doubly linked list: two links and the pointer.
constexpr std::int64_t kListEntry = 3 * sizeof(void*) + kHeapOverhead;

} // namespace

std::int64_t HitBudget::bytesOfHit(std::size_t lineTextCapacity)
{
    // A short line text lives inside the string itself.
    const std::int64_t text =
        lineTextCapacity > std::string().capacity() ? static_cast<std::int64_t>(lineTextCapacity) + 1 + kHeapOverhead : 0;
    return static_cast<std::int64_t>(sizeof(SearchHit)) + kHeapOverhead + kListEntry + text;
}

std::int64_t HitBudget::defaultLimit()
{
    if (const std::int64_t set = g_limitForTests.load(); set > 0)
        return set;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::int64_t memory = pages > 0 && pageSize > 0 ? std::int64_t{pages} * pageSize : std::int64_t{1} << 32;
    return std::max<std::int64_t>(memory / 5, std::int64_t{64} << 20);
}

void HitBudget::setDefaultLimit(std::int64_t limit)
{
    g_limitForTests.store(limit);
}

} // namespace quorliner
