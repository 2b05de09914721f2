#pragma once

// The text matcher's scan of 64-byte blocks: which bytes are CR, which are
// LF and which may start a candidate (its first byte, and probes of the
// text's rarest bytes after it), as masks of one bit per byte (see
// common/ByteScan.h).
//
// The scan runs with the widest vector instructions the processor has,
// chosen once at run time; the plain byte-by-byte scan is kept beside them
// and gives the same masks, which the tests compare.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/ByteScan.h"

namespace quorliner::blockscan {

using bytescan::BlockMasks;
using bytescan::countBits;

inline constexpr auto kBlockSize = static_cast<std::size_t>(bytescan::kBlockSize);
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
};

class BlockScanner {
public:
    explicit BlockScanner(const CandidateFilter& filter, VectorLevel level = activeLevel());

    // Scans the blocks of data[from, to) from `from` on. A block that holds
    // no candidate and whose line breaks count plainly (no CR takes a CR) is
    // counted into `state`. The first block that is not is returned by its
    // start, with its masks (bits for bytes from `to` on cleared), and
    // `state` as it was before it; returns `to` when there is none. The
    // scan reads up to kReadBeyond bytes past `to`.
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

} // namespace quorliner::blockscan
