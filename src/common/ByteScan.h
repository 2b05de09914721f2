#pragma once

// The scan of 64-byte blocks that the text matcher, the file view's line
// index and its comment pass share: which bytes are CR, which are LF and
// which are of interest (a candidate's first byte with probes of the text's
// rarest bytes after it, a comment marker's first byte), as masks of one bit
// per byte, bit i for byte i. Line breaks are then counted with popcount and
// events visited with count-trailing-zeros instead of a test per byte.
//
// The scan runs with the widest vector instructions the processor has,
// chosen once at run time; the plain byte-by-byte scan is kept beside them
// and gives the same masks, which the tests compare.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace quorliner::bytescan {

inline constexpr std::size_t kBlockSize = 64;
// Probes look at most this far past a candidate.
inline constexpr std::size_t kMaxProbeOffset = 255;
// Bytes a scan may read past the end of what it scans: a whole block, and a
// whole block at the farthest probe.
inline constexpr std::size_t kReadBeyond = kBlockSize + kMaxProbeOffset;

enum class VectorLevel { Plain, Sse2, Avx2 };

// The levels this processor runs, plain first and the widest last.
const std::vector<VectorLevel>& supportedLevels();
// The level that new scanners use: the widest, unless set otherwise.
VectorLevel activeLevel();
// False (and nothing changed) when the processor lacks the level.
bool setActiveLevel(VectorLevel level);
const char* levelName(VectorLevel level);

// A byte at a fixed distance after a candidate that must have one of two
// values (the same value twice for one).
struct Probe {
    std::size_t offset = 1;  // 1 … kMaxProbeOffset
    unsigned char values[2] = {};
};

// Which positions are candidates: the byte there is one of `first` (none of
// them CR or LF), and every probe holds.
struct CandidateFilter {
    int firstCount = 0;  // 0 … 4; 0: no byte starts a candidate
    unsigned char first[4] = {};
    int probeCount = 0;  // 0 … 2
    Probe probes[2] = {};
};

struct BlockMasks {
    std::uint64_t cr = 0;
    std::uint64_t lf = 0;
    std::uint64_t candidates = 0;
};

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

// Line breaks so far. A CR counts a line and takes the byte after it, which
// is then neither a line break nor a candidate; `skipNext` says that the
// next byte is taken.
struct LineState {
    std::int64_t line = 1;
    bool skipNext = false;
    // Set by a scan that counted a line break: where in the data the line
    // after the last one begins (after the byte a CR takes).
    bool lineStartKnown = false;
    std::size_t lineStart = 0;
    // A block whose line breaks would take `line` past this is left to the
    // caller: a scan for the next line break sets it to `line`, one that
    // notes every so many lines to the next line it notes.
    std::int64_t lineLimit = std::numeric_limits<std::int64_t>::max();
};

class BlockScanner {
public:
    explicit BlockScanner(const CandidateFilter& filter, VectorLevel level = activeLevel());

    // Scans the blocks of data[from, to) from `from` on. A block that holds
    // no candidate, whose line breaks count plainly (no CR takes a CR) and
    // keep within `state.lineLimit` is counted into `state`. The first block that is not is returned by its
    // start, with its masks (bits for bytes from `to` on cleared), and
    // `state` as it was before it; returns `to` when there is none. The
    // scan reads up to kReadBeyond bytes past `to`; without probes, none
    // past the last block that starts before `to`.
    std::size_t next(const unsigned char* data, std::size_t from, std::size_t to, LineState& state,
                     BlockMasks& masks) const
    {
        return m_kernel(data, from, to, m_filter, state, masks);
    }

    using Kernel = std::size_t (*)(const unsigned char*, std::size_t, std::size_t, const CandidateFilter&,
                                   LineState&, BlockMasks&);

private:
    CandidateFilter m_filter;
    Kernel m_kernel;
};

} // namespace quorliner::bytescan
