#include "search/PodBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace quorliner::podbuffer {
namespace {

std::size_t pageRounded(std::size_t bytes)
{
    static const std::size_t page = [] {
        const long size = ::sysconf(_SC_PAGESIZE);
        return size > 0 ? static_cast<std::size_t>(size) : std::size_t{4096};
    }();
    if (bytes > std::numeric_limits<std::size_t>::max() - page)
        throw std::bad_alloc();
    return (bytes + page - 1) / page * page;
}

void* grownOnHeap(void* data, std::size_t wanted)
{
    void* grown = std::realloc(data, wanted);
    if (grown == nullptr)
        throw std::bad_alloc();
    return grown;
}

} // namespace

void* grow(void* data, std::size_t used, std::size_t wanted, std::size_t& mapped)
{
    if (wanted < kMappedFrom)
        return grownOnHeap(data, wanted);
    const std::size_t bytes = pageRounded(wanted);
    if (mapped != 0) {
        void* grown = ::mremap(data, mapped, bytes, MREMAP_MAYMOVE);
        if (grown == MAP_FAILED)
            throw std::bad_alloc();
        mapped = bytes;
        return grown;
    }
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Out of mappings rather than of memory, perhaps: the heap may still
    // have it.
    if (block == MAP_FAILED)
        return grownOnHeap(data, wanted);
    if (used > 0)
        std::memcpy(block, data, used);
    std::free(data);
    mapped = bytes;
    return block;
}

void release(void* data, std::size_t mapped)
{
    if (mapped != 0)
        ::munmap(data, mapped);
    else
        std::free(data);
}

} // namespace quorliner::podbuffer
