#pragma once

// Classification of 64-byte blocks for the text matcher and the file view's
// scans: which bytes are CR, which are LF and which are of interest (a
// candidate's first byte, a comment marker's). One bit per byte, bit i for
// byte i, so line breaks are counted with popcount and events are visited
// with count-trailing-zeros instead of a test per byte.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorliner::bytescan {

inline constexpr int kBlockSize = 64;

// The baseline x86-64 has no popcount instruction, and the library call that
// std::popcount becomes there costs more than this.
inline int countBits(std::uint64_t bits)
{
#if defined(__POPCNT__)
    return __builtin_popcountll(bits);
#else
    bits = bits - ((bits >> 1) & 0x5555555555555555u);
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((bits * 0x0101010101010101u) >> 56);
#endif
}

struct BlockMasks {
    std::uint64_t cr = 0;
    std::uint64_t lf = 0;
    std::uint64_t candidates = 0;
};

// `Count` values of the first byte of a candidate (0 to 4, none of them CR
// or LF); with `Pair`, one of two values that the byte after it must have
// (give the same value twice for one).
template <int Count>
struct CandidateBytes {
    unsigned char values[Count > 0 ? Count : 1] = {};
    unsigned char next[2] = {};
};

#if defined(__SSE2__)

template <int Count, bool Pair>
struct Sse2Classifier {
    explicit Sse2Classifier(const CandidateBytes<Count>& candidates)
        : next0(_mm_set1_epi8(static_cast<char>(candidates.next[0])))
        , next1(_mm_set1_epi8(static_cast<char>(candidates.next[1])))
    {
        for (int k = 0; k < Count; ++k)
            wanted[k] = _mm_set1_epi8(static_cast<char>(candidates.values[k]));
    }

    // The three masks of 16 bytes, in the low 16 bits of each.
    void part(const unsigned char* at, unsigned& cr, unsigned& lf, unsigned& candidates) const
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        cr = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(13))));
        lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(10))));
        candidates = 0;
        if constexpr (Count > 0) {
            __m128i any = _mm_cmpeq_epi8(bytes, wanted[0]);
            for (int k = 1; k < Count; ++k)
                any = _mm_or_si128(any, _mm_cmpeq_epi8(bytes, wanted[k]));
            if constexpr (Pair) {
                const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
                any = _mm_and_si128(any, _mm_or_si128(_mm_cmpeq_epi8(after, next0), _mm_cmpeq_epi8(after, next1)));
            }
            candidates = static_cast<unsigned>(_mm_movemask_epi8(any));
        }
    }

    __m128i wanted[Count > 0 ? Count : 1];
    __m128i next0;
    __m128i next1;
};

// Reads 65 bytes from `block` when `Pair` is set.
template <int Count, bool Pair>
inline BlockMasks classifyBlock(const unsigned char* block, const CandidateBytes<Count>& candidates)
{
    const Sse2Classifier<Count, Pair> classifier(candidates);
    unsigned cr[4];
    unsigned lf[4];
    unsigned found[4];
    classifier.part(block, cr[0], lf[0], found[0]);
    classifier.part(block + 16, cr[1], lf[1], found[1]);
    classifier.part(block + 32, cr[2], lf[2], found[2]);
    classifier.part(block + 48, cr[3], lf[3], found[3]);
    const auto join = [](const unsigned* parts) {
        return std::uint64_t{parts[0]} | (std::uint64_t{parts[1]} << 16) | (std::uint64_t{parts[2]} << 32)
               | (std::uint64_t{parts[3]} << 48);
    };
    return {join(cr), join(lf), join(found)};
}

#else

template <int Count, bool Pair>
inline BlockMasks classifyBlock(const unsigned char* block, const CandidateBytes<Count>& candidates)
{
    BlockMasks masks;
    for (int i = 0; i < kBlockSize; ++i) {
        const unsigned char byte = block[i];
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (byte == 13)
            masks.cr |= bit;
        else if (byte == 10)
            masks.lf |= bit;
        bool candidate = false;
        for (int k = 0; k < Count; ++k)
            candidate = candidate || byte == candidates.values[k];
        if (Pair)
            candidate = candidate && (block[i + 1] == candidates.next[0] || block[i + 1] == candidates.next[1]);
        if (candidate)
            masks.candidates |= bit;
    }
    return masks;
}

#endif

} // namespace quorliner::bytescan
