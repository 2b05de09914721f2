#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace quorliner {

// A growable array of plain values. A small one lives on the C heap; a
// large one is mapped from the system on its own: it grows where it stands
// (its pages are mapped on instead of copied), so an array of hundreds of
// megabytes never stands twice in memory while it grows, as a vector's
// would, and it goes back to the system whole when freed, where the heap
// would keep its pages for later. The caller makes room before appending.
namespace podbuffer {

// From this size on a block is mapped.
inline constexpr std::size_t kMappedFrom = std::size_t{1} << 20;

// The block at `data` (null: none) holding `used` bytes, grown to at least
// `wanted` bytes; `mapped` (0: on the heap) is the size of its mapping
// before and after. Throws std::bad_alloc without memory.
void* grow(void* data, std::size_t used, std::size_t wanted, std::size_t& mapped);
void release(void* data, std::size_t mapped);

} // namespace podbuffer

template <typename T>
class PodBuffer {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>, "plain values only");

public:
    PodBuffer() = default;
    PodBuffer(const PodBuffer&) = delete;
    PodBuffer& operator=(const PodBuffer&) = delete;
    ~PodBuffer() { podbuffer::release(m_data, m_mapped); }

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    const T* data() const { return m_data; }
    // The size of its mapping; 0 for a block on the heap.
    std::size_t mappedBytes() const { return m_mapped; }
    const T& operator[](std::size_t index) const
    {
        assert(index < m_size && "inside the buffer");
        return m_data[index];
    }

    // Room for `capacity` values in all; throws std::bad_alloc without it.
    void reserve(std::size_t capacity)
    {
        if (capacity <= m_capacity)
            return;
        if (capacity > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        m_data = static_cast<T*>(podbuffer::grow(m_data, m_size * sizeof(T), capacity * sizeof(T), m_mapped));
        m_capacity = m_mapped != 0 ? m_mapped / sizeof(T) : capacity;
    }

    void push_back(const T& value)
    {
        assert(m_size < m_capacity && "room made first");
        m_data[m_size++] = value;
    }

    void append(const T* values, std::size_t count)
    {
        assert(count <= m_capacity - m_size && "room made first");
        if (count > 0)
            std::memcpy(m_data + m_size, values, count * sizeof(T));
        m_size += count;
    }

    // Empty, its memory given back.
    void release()
    {
        podbuffer::release(m_data, m_mapped);
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
        m_mapped = 0;
    }

    void swap(PodBuffer& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_mapped, other.m_mapped);
    }

private:
    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::size_t m_mapped = 0;
};

} // namespace quorliner
