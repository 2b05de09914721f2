#include "search/HitBudget.h"

#include <algorithm>
#include <unistd.h>

#include "search/HitStore.h"

namespace quorliner {

std::atomic<std::int64_t> HitBudget::s_used{0};

namespace {

std::atomic<std::int64_t> g_limitForTests{0};

// The heap keeps a word before every block and rounds it up to 16 bytes,
// 32 at the least.
constexpr std::size_t kHeapHeader = sizeof(std::size_t);
constexpr std::size_t kHeapAlignment = 16;
constexpr std::size_t kSmallestBlock = 32;

} // namespace

std::int64_t HitBudget::bytesOfBlock(std::size_t bytes)
{
    if (bytes == 0)
        return 0;
    const std::size_t block = (bytes + kHeapHeader + kHeapAlignment - 1) / kHeapAlignment * kHeapAlignment;
    return static_cast<std::int64_t>(std::max(block, kSmallestBlock));
}

std::int64_t HitBudget::bytesOfHit(std::size_t lineTextLength)
{
    return static_cast<std::int64_t>(HitStore::kRecordBytes + lineTextLength);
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
