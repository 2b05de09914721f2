#include "common/ByteScan.h"

#include <atomic>
#include <cassert>

#if defined(__x86_64__) && defined(__SSE2__)
#define QUORLINER_X86_VECTORS 1
#include <immintrin.h>
#endif

namespace quorliner::bytescan {
namespace {

// Settles a classified block where its line breaks count plainly: no
// candidate, no CR takes a CR (while none does, every CR counts and an LF
// counts unless a CR took it), and the count keeps within the line limit.
// Bits from `length` on are cleared first.
template <bool HardwarePopcount>
inline bool settleBlock(BlockMasks& masks, std::size_t base, std::size_t length, LineState& state)
{
    if (length < kBlockSize) {
        const std::uint64_t valid = (std::uint64_t{1} << length) - 1;
        masks.cr &= valid;
        masks.lf &= valid;
        masks.candidates &= valid;
    }
    if (masks.candidates != 0)
        return false;
    const std::uint64_t taken = (masks.cr << 1) | (state.skipNext ? 1u : 0u);
    if ((masks.cr & taken) != 0)
        return false;
    const std::uint64_t counted = masks.cr | (masks.lf & ~taken);
    if (counted != 0) {
        int count = 0;
        if constexpr (HardwarePopcount)
            count = __builtin_popcountll(counted);
        else
            count = countBits(counted);
        if (count > state.lineLimit - state.line)
            return false;
        state.line += count;
        const auto last = static_cast<std::size_t>(63 - __builtin_clzll(counted));
        state.lineStart = base + last + (((masks.cr >> last) & 1u) != 0 ? 2 : 1);
        state.lineStartKnown = true;
    }
    state.skipNext = ((masks.cr >> (length - 1)) & 1u) != 0;
    return true;
}

std::size_t blockLength(std::size_t base, std::size_t to)
{
    return to - base < kBlockSize ? to - base : kBlockSize;
}

// The yardstick: one byte at a time.
template <int First, int Probes>
std::size_t scanPlain(const unsigned char* data, std::size_t from, std::size_t to, const CandidateFilter& filter,
                      LineState& state, BlockMasks& out)
{
    for (std::size_t base = from; base < to; base += kBlockSize) {
        BlockMasks masks;
        for (std::size_t i = 0; i < kBlockSize; ++i) {
            const unsigned char byte = data[base + i];
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (byte == 13)
                masks.cr |= bit;
            if (byte == 10)
                masks.lf |= bit;
            bool candidate = false;
            for (int k = 0; k < First; ++k)
                candidate = candidate || byte == filter.first[k];
            for (int p = 0; p < Probes; ++p) {
                const Probe& probe = filter.probes[p];
                const unsigned char at = data[base + i + probe.offset];
                candidate = candidate && (at == probe.values[0] || at == probe.values[1]);
            }
            if (candidate)
                masks.candidates |= bit;
        }
        if (!settleBlock<false>(masks, base, blockLength(base, to), state)) {
            out = masks;
            return base;
        }
    }
    return to;
}

#if defined(QUORLINER_X86_VECTORS)

template <int First, int Probes>
std::size_t scanSse2(const unsigned char* data, std::size_t from, std::size_t to, const CandidateFilter& filter,
                     LineState& state, BlockMasks& out)
{
    const __m128i cr = _mm_set1_epi8(13);
    const __m128i lf = _mm_set1_epi8(10);
    __m128i first[First > 0 ? First : 1];
    for (int k = 0; k < First; ++k)
        first[k] = _mm_set1_epi8(static_cast<char>(filter.first[k]));
    __m128i probe0[Probes > 0 ? Probes : 1];
    __m128i probe1[Probes > 0 ? Probes : 1];
    for (int p = 0; p < Probes; ++p) {
        probe0[p] = _mm_set1_epi8(static_cast<char>(filter.probes[p].values[0]));
        probe1[p] = _mm_set1_epi8(static_cast<char>(filter.probes[p].values[1]));
    }
    for (std::size_t base = from; base < to; base += kBlockSize) {
        BlockMasks masks;
        for (std::size_t part = 0; part < kBlockSize; part += 16) {
            const unsigned char* at = data + base + part;
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const auto crBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
            const auto lfBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
            masks.cr |= std::uint64_t{crBits} << part;
            masks.lf |= std::uint64_t{lfBits} << part;
            if constexpr (First > 0) {
                __m128i any = _mm_cmpeq_epi8(bytes, first[0]);
                for (int k = 1; k < First; ++k)
                    any = _mm_or_si128(any, _mm_cmpeq_epi8(bytes, first[k]));
                for (int p = 0; p < Probes; ++p) {
                    const __m128i after =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + filter.probes[p].offset));
                    any = _mm_and_si128(any, _mm_or_si128(_mm_cmpeq_epi8(after, probe0[p]),
                                                          _mm_cmpeq_epi8(after, probe1[p])));
                }
                masks.candidates |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(any))} << part;
            }
        }
        if (!settleBlock<false>(masks, base, blockLength(base, to), state)) {
            out = masks;
            return base;
        }
    }
    return to;
}

__attribute__((target("avx2"), always_inline)) inline std::uint64_t join(__m256i low, __m256i high)
{
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(low))}
           | (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32);
}

template <int First, int Probes>
__attribute__((target("avx2,popcnt"))) std::size_t scanAvx2(const unsigned char* data, std::size_t from,
                                                              std::size_t to, const CandidateFilter& filter,
                                                              LineState& state, BlockMasks& out)
{
    const __m256i cr = _mm256_set1_epi8(13);
    const __m256i lf = _mm256_set1_epi8(10);
    __m256i first[First > 0 ? First : 1];
    for (int k = 0; k < First; ++k)
        first[k] = _mm256_set1_epi8(static_cast<char>(filter.first[k]));
    __m256i probe0[Probes > 0 ? Probes : 1];
    __m256i probe1[Probes > 0 ? Probes : 1];
    for (int p = 0; p < Probes; ++p) {
        probe0[p] = _mm256_set1_epi8(static_cast<char>(filter.probes[p].values[0]));
        probe1[p] = _mm256_set1_epi8(static_cast<char>(filter.probes[p].values[1]));
    }
    for (std::size_t base = from; base < to; base += kBlockSize) {
        const unsigned char* at = data + base;
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
        BlockMasks masks;
        masks.cr = join(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(high, cr));
        masks.lf = join(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(high, lf));
        if constexpr (First > 0) {
            __m256i anyLow = _mm256_cmpeq_epi8(low, first[0]);
            __m256i anyHigh = _mm256_cmpeq_epi8(high, first[0]);
            for (int k = 1; k < First; ++k) {
                anyLow = _mm256_or_si256(anyLow, _mm256_cmpeq_epi8(low, first[k]));
                anyHigh = _mm256_or_si256(anyHigh, _mm256_cmpeq_epi8(high, first[k]));
            }
            for (int p = 0; p < Probes; ++p) {
                const unsigned char* probed = at + filter.probes[p].offset;
                const __m256i afterLow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(probed));
                const __m256i afterHigh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(probed + 32));
                anyLow = _mm256_and_si256(anyLow, _mm256_or_si256(_mm256_cmpeq_epi8(afterLow, probe0[p]),
                                                                  _mm256_cmpeq_epi8(afterLow, probe1[p])));
                anyHigh = _mm256_and_si256(anyHigh, _mm256_or_si256(_mm256_cmpeq_epi8(afterHigh, probe0[p]),
                                                                    _mm256_cmpeq_epi8(afterHigh, probe1[p])));
            }
            masks.candidates = join(anyLow, anyHigh);
        }
        if (!settleBlock<true>(masks, base, blockLength(base, to), state)) {
            out = masks;
            return base;
        }
    }
    return to;
}

#endif

using Kernel = BlockScanner::Kernel;

// The kernels of one level, by their numbers of first bytes and probes.
struct PlainKernels {
    template <int First, int Probes>
    static constexpr Kernel kernel = scanPlain<First, Probes>;
};

#if defined(QUORLINER_X86_VECTORS)
struct Sse2Kernels {
    template <int First, int Probes>
    static constexpr Kernel kernel = scanSse2<First, Probes>;
};

struct Avx2Kernels {
    template <int First, int Probes>
    static constexpr Kernel kernel = scanAvx2<First, Probes>;
};
#endif

template <class Kernels, int First>
constexpr Kernel withProbes(int probes)
{
    return probes == 0   ? Kernels::template kernel<First, 0>
           : probes == 1 ? Kernels::template kernel<First, 1>
                         : Kernels::template kernel<First, 2>;
}

template <class Kernels>
Kernel kernelFor(int first, int probes)
{
    switch (first) {
    case 0:
        return Kernels::template kernel<0, 0>;
    case 1:
        return withProbes<Kernels, 1>(probes);
    case 2:
        return withProbes<Kernels, 2>(probes);
    case 3:
        return withProbes<Kernels, 3>(probes);
    default:
        return withProbes<Kernels, 4>(probes);
    }
}

std::vector<VectorLevel> findLevels()
{
    std::vector<VectorLevel> levels{VectorLevel::Plain};
#if defined(QUORLINER_X86_VECTORS)
    levels.push_back(VectorLevel::Sse2);
    __builtin_cpu_init();
    // Also false where the system does not save the wide registers.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        levels.push_back(VectorLevel::Avx2);
#endif
    return levels;
}

std::atomic<VectorLevel>& activeSlot()
{
    static std::atomic<VectorLevel> level{supportedLevels().back()};
    return level;
}

} // namespace

const std::vector<VectorLevel>& supportedLevels()
{
    static const std::vector<VectorLevel> levels = findLevels();
    return levels;
}

VectorLevel activeLevel()
{
    return activeSlot().load(std::memory_order_relaxed);
}

bool setActiveLevel(VectorLevel level)
{
    for (const VectorLevel supported : supportedLevels()) {
        if (supported == level) {
            activeSlot().store(level, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

const char* levelName(VectorLevel level)
{
    switch (level) {
    case VectorLevel::Plain:
        return "plain";
    case VectorLevel::Sse2:
        return "sse2";
    case VectorLevel::Avx2:
        return "avx2";
    }
    return "?";
}

BlockScanner::BlockScanner(const CandidateFilter& filter, VectorLevel level) : m_filter(filter)
{
    assert(filter.firstCount >= 0 && filter.firstCount <= 4 && "at most four first bytes");
    assert(filter.probeCount >= 0 && filter.probeCount <= 2 && "at most two probes");
    const int first = filter.firstCount;
    const int probes = first == 0 ? 0 : filter.probeCount;
    m_kernel = kernelFor<PlainKernels>(first, probes);
#if defined(QUORLINER_X86_VECTORS)
    if (level == VectorLevel::Sse2)
        m_kernel = kernelFor<Sse2Kernels>(first, probes);
    else if (level == VectorLevel::Avx2)
        m_kernel = kernelFor<Avx2Kernels>(first, probes);
#else
    (void)level;
#endif
}

} // namespace quorliner::bytescan
