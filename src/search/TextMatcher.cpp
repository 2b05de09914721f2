#include "search/TextMatcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/FileDescriptor.h"
#include "platform/TextCoding.h"
#include "common/ByteScan.h"
#include "search/FoundFile.h"
#include "search/WildcardMatch.h"

namespace quorliner {
namespace {

using platform::FileDescriptor;

constexpr unsigned char kCr = 13;
constexpr unsigned char kLf = 10;
// Native lower-casing reads sequences of up to four bytes, so a byte's case
// is settled once the three bytes after it are known.
constexpr std::size_t kSequenceTail = 3;

bool endsWindow(unsigned char byte)
{
    return byte == kCr || byte == kLf || byte == 0;
}

std::size_t windowLength(const unsigned char* bytes, std::size_t available)
{
    const std::size_t limit = std::min(available, TextMatcher::kWindowSize);
    std::size_t n = 0;
    while (n < limit && !endsWindow(bytes[n]))
        ++n;
    return n;
}

unsigned char lowerAscii(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// One read at `offset`, repeated when a signal cut it short; -1 on error.
ssize_t readAt(int fd, unsigned char* data, std::size_t length, std::int64_t offset)
{
    for (;;) {
        const ssize_t got = ::pread(fd, data, length, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool aborted(const std::atomic<int>* abortFlag)
{
    return abortFlag != nullptr && abortFlag->load(std::memory_order_relaxed) != 0;
}

} // namespace

// The state of one search of one file.
class FileScan {
public:
    // `size` and `sparse`: the regular file's status before the first read.
    FileScan(const TextMatcher& matcher, FoundFile& file, int fd, std::int64_t size, bool sparse)
        : m_matcher(matcher)
        , m_file(file)
        , m_fd(fd)
        , m_size(size)
        , m_skipHoles(sparse && matcher.m_skipHoles)
        , m_lowerNative(matcher.m_conversion == TextMatcher::Conversion::LowerNative)
        , m_buffer(std::make_unique_for_overwrite<unsigned char[]>(kBufferSize))
        , m_chunkArea(alignedBlock(m_buffer.get()) + kFront)
    {
        if (m_matcher.m_convertChunks) {
            m_converted = std::make_unique_for_overwrite<unsigned char[]>(kConvertedSize);
            m_convertedArea = alignedBlock(m_converted.get()) + bytescan::kBlockSize;
        }
    }

    int run(const std::atomic<int>* abortFlag)
    {
        std::int64_t dataEnd = m_skipHoles ? 0 : kNoEnd;
        bool complete = false;
        while (!aborted(abortFlag)) {
            if (m_offset >= dataEnd && !nextDataRegion(dataEnd)) {
                complete = true;
                break;
            }
            const ReadResult result = readChunk();
            if (result == ReadResult::Failed) {
                m_file.addReadErrorHit();
                return 1;
            }
            if (result == ReadResult::End) {
                complete = true;
                break;
            }
            scanChunk();
            m_offset += static_cast<std::int64_t>(m_got);
        }
        if (complete)
            m_file.setLineCount(m_line - 1);
        return m_found ? 1 : 0;
    }

private:
    enum class ReadResult { Read, End, Failed };

    // Moves the offset over a hole to the chunk that holds the next data.
    // Chunks stay on multiples of the chunk size, as a plain read of every
    // chunk has them. False when no data follows.
    bool nextDataRegion(std::int64_t& dataEnd)
    {
        const off_t data = ::lseek(m_fd, static_cast<off_t>(m_offset), SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                return false;
            dataEnd = kNoEnd;
            return true;
        }
        constexpr auto chunk = static_cast<std::int64_t>(TextMatcher::kChunkSize);
        const std::int64_t start = static_cast<std::int64_t>(data) / chunk * chunk;
        if (start > m_offset) {
            m_offset = start;
            m_skipNext = false;  // the byte a CR took was a NUL of the hole
        }
        const off_t hole = ::lseek(m_fd, data, SEEK_HOLE);
        dataEnd = hole < 0 ? kNoEnd : static_cast<std::int64_t>(hole);
        return true;
    }

    // The chunk at m_offset, and its converted copy where the scan needs one.
    // One read brings the chunk together with the raw bytes that hits and
    // windows near its edges take from before and after it, so those come
    // from memory. Native lower-casing settles each byte as lower-casing the
    // whole file would, so the chunk is lower-cased together with the bytes
    // of the sequences that cross its edges: a letter split by a chunk edge
    // is lower-cased like any other.
    ReadResult readChunk()
    {
        if (m_fileEnd != kNoEnd && m_offset >= m_fileEnd)
            return ReadResult::End;  // the read that would say so was done already
        const std::size_t back = static_cast<std::size_t>(
            std::min<std::int64_t>(m_offset, static_cast<std::int64_t>(TextMatcher::kContextBefore)));
        const std::size_t wanted = back + TextMatcher::kChunkSize + kLookahead;
        const std::int64_t start = m_offset - static_cast<std::int64_t>(back);
        unsigned char* const into = m_chunkArea - back;
        const ssize_t got = readAt(m_fd, into, wanted, start);
        if (got < 0)
            return ReadResult::Failed;
        const auto total = static_cast<std::size_t>(got);
        if (total <= back)
            return ReadResult::End;
        // Block scans look a little past the last byte.
        std::fill_n(into + total, kSlack, 0);
        m_read = into;
        m_bufferStart = start;
        m_bufferLength = total;
        if (total < wanted)
            findEnd(start + static_cast<std::int64_t>(total));
        m_got = std::min(total - back, TextMatcher::kChunkSize);
        m_raw = m_chunkArea;
        m_scan = m_raw;
        if (m_matcher.m_convertChunks) {
            const bool edges = m_lowerNative;
            const std::size_t before = edges ? std::min(back, kSequenceTail) : 0;
            const std::size_t after = edges ? kSequenceTail : 0;
            const std::size_t length = std::min(total - (back - before), before + TextMatcher::kChunkSize + after);
            unsigned char* const converted = m_convertedArea - before;
            std::copy_n(m_raw - before, length, converted);
            std::fill_n(converted + length, kSlack, 0);
            m_matcher.convert(converted, length);
            m_scan = m_convertedArea;
        }
        return ReadResult::Read;
    }

    // After a short read: whether the file ends where it stopped, as the
    // next read would say. Only then do windows near the end come from
    // memory. A read that stops at the file's size has found its end
    // (unless the file grows meanwhile); files in /proc say they are empty.
    void findEnd(std::int64_t at)
    {
        unsigned char probe = 0;
        if (at == m_size || readAt(m_fd, &probe, 1, at) == 0)
            m_fileEnd = at;
    }

    // The file's bytes at [start, start + length) that the last read holds,
    // when it holds all of them that a read there would give; else null.
    const unsigned char* bytesInMemory(std::int64_t start, std::size_t length, std::size_t& available) const
    {
        const std::int64_t end = m_bufferStart + static_cast<std::int64_t>(m_bufferLength);
        if (start < m_bufferStart || start > end)
            return nullptr;
        const auto held = static_cast<std::size_t>(end - start);
        if (held < length && end != m_fileEnd)
            return nullptr;
        available = std::min(held, length);
        return m_read + (start - m_bufferStart);
    }

    // Raw bytes of the file: from memory where the last read holds them,
    // else read. The count got, 0 when the read fails.
    std::size_t fileBytes(std::int64_t start, std::size_t length, unsigned char* into) const
    {
        std::size_t available = 0;
        if (const unsigned char* held = bytesInMemory(start, length, available)) {
            std::memcpy(into, held, available);
            return available;
        }
        const ssize_t got = readAt(m_fd, into, length, start);
        return got < 0 ? 0 : static_cast<std::size_t>(got);
    }

    void scanChunk()
    {
        if (m_matcher.m_pairFilter)
            scanChunkWith<true>();
        else
            scanChunkWith<false>();
    }

    template <bool Pair>
    void scanChunkWith()
    {
        switch (m_matcher.m_candidateCount) {
        case 0:
            scanBlocks<0, false>();
            break;
        case 1:
            scanBlocks<1, Pair>();
            break;
        case 2:
            scanBlocks<2, Pair>();
            break;
        case 3:
            scanBlocks<3, Pair>();
            break;
        default:
            scanBlocks<4, Pair>();
            break;
        }
    }

    template <int Count, bool Pair>
    void scanBlocks()
    {
        bytescan::CandidateBytes<Count> candidates;
        for (int k = 0; k < Count; ++k)
            candidates.values[k] = m_matcher.m_candidates[static_cast<std::size_t>(k)];
        candidates.next[0] = m_matcher.m_pair[0];
        candidates.next[1] = m_matcher.m_pair[1];

        for (std::size_t base = 0; base < m_got; base += bytescan::kBlockSize) {
            bytescan::BlockMasks masks = bytescan::classifyBlock<Count, Pair>(m_scan + base, candidates);
            const std::size_t length = std::min<std::size_t>(bytescan::kBlockSize, m_got - base);
            if (base + length == m_got) {
                if (length < bytescan::kBlockSize) {
                    const std::uint64_t valid = (std::uint64_t{1} << length) - 1;
                    masks.cr &= valid;
                    masks.lf &= valid;
                    masks.candidates &= valid;
                }
                // The byte after the chunk's last one is in the next chunk:
                // that candidate is examined without the pair test.
                if (Pair && isFirstByte(m_scan[m_got - 1]))
                    masks.candidates |= std::uint64_t{1} << (length - 1);
            }
            if (masks.candidates == 0) {
                // A CR takes the byte after it. While no CR follows a CR every
                // CR counts, and an LF counts unless a CR took it.
                const std::uint64_t taken = (masks.cr << 1) | (m_skipNext ? 1u : 0u);
                if ((masks.cr & taken) == 0) {
                    const std::uint64_t breaks = masks.cr | (masks.lf & ~taken);
                    if (breaks != 0) {
                        m_line += bytescan::countBits(breaks);
                        const auto last = static_cast<std::size_t>(63 - std::countl_zero(breaks));
                        lineBreakAt(base + last, ((masks.cr >> last) & 1u) != 0);
                    }
                    m_skipNext = ((masks.cr >> (length - 1)) & 1u) != 0;
                    continue;
                }
            }
            scanEvents(base, masks, length);
        }
    }

    bool isFirstByte(unsigned char byte) const
    {
        const auto end = m_matcher.m_candidates.begin() + m_matcher.m_candidateCount;
        return std::find(m_matcher.m_candidates.begin(), end, byte) != end;
    }

    void scanEvents(std::size_t base, const bytescan::BlockMasks& masks, std::size_t length)
    {
        std::uint64_t events = masks.cr | masks.lf | masks.candidates;
        std::size_t skip = m_skipNext ? 0 : bytescan::kBlockSize + 1;
        while (events != 0) {
            const auto i = static_cast<std::size_t>(std::countr_zero(events));
            events &= events - 1;
            if (i == skip)
                continue;
            const std::uint64_t bit = std::uint64_t{1} << i;
            if ((masks.cr & bit) != 0) {
                ++m_line;
                lineBreakAt(base + i, true);
                skip = i + 1;
            } else if ((masks.lf & bit) != 0) {
                ++m_line;
                lineBreakAt(base + i, false);
            } else {
                examine(base + i);
            }
        }
        m_skipNext = skip == length;
    }

    // Lower-casing raw bytes on their own gives the bytes of the chunk only
    // from a candidate that starts a sequence (here: an ASCII byte) and with
    // the bytes after the window that finish its last sequence.
    bool windowInChunk(std::size_t pos) const
    {
        const std::size_t needed =
            TextMatcher::kWindowSize + (m_lowerNative && !m_matcher.m_convertChunks ? kSequenceTail : 0);
        return m_got - pos >= needed;
    }

    // The next line starts after the break, and after the byte a CR takes
    // with it.
    void lineBreakAt(std::size_t pos, bool cr)
    {
        m_lineStart = m_offset + static_cast<std::int64_t>(pos) + (cr ? 2 : 1);
    }

    void examine(std::size_t pos)
    {
        const std::string& text = m_matcher.m_text;
        const bool inChunk = windowInChunk(pos);
        if (inChunk && m_matcher.m_literalPrefix > 1 && !prefixMatches(pos))
            return;

        unsigned char window[TextMatcher::kWindowSize + 1];
        const std::size_t n = inChunk ? windowFromChunk(pos, window) : windowFromFile(pos, window);
        int matchLength = 0;
        if (!m_matcher.m_wildcards) {
            if (n < text.size() || std::memcmp(window + 1, text.data() + 1, text.size() - 1) != 0)
                return;
            matchLength = static_cast<int>(text.size());
        } else {
            window[n] = 0;
            if (!wildcardMatchText(reinterpret_cast<const char*>(window), text.c_str(), &matchLength))
                return;
        }
        recordHit(m_offset + static_cast<std::int64_t>(pos), n, matchLength);
    }

    // Positions 1 … literalPrefix-1 of the text against the converted bytes
    // after the candidate, which the chunk holds (windowInChunk).
    bool prefixMatches(std::size_t pos) const
    {
        const auto* text = reinterpret_cast<const unsigned char*>(m_matcher.m_text.data());
        const std::size_t prefix = m_matcher.m_literalPrefix;
        const unsigned char* bytes = m_scan + pos;
        if (m_matcher.m_convertChunks || m_matcher.m_conversion == TextMatcher::Conversion::None) {
            // Eight bytes at once settle nearly every candidate.
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + 1, sizeof word);
            if ((word & m_matcher.m_prefixMask) != m_matcher.m_prefixWord)
                return false;
            return prefix <= 1 + sizeof word || std::memcmp(bytes + 1 + sizeof word, text + 1 + sizeof word,
                                                            prefix - 1 - sizeof word) == 0;
        }
        if (m_matcher.m_conversion == TextMatcher::Conversion::Table) {
            for (std::size_t i = 1; i < prefix; ++i) {
                if (m_matcher.m_table[bytes[i]] != text[i])
                    return false;
            }
            return true;
        }
        // ASCII bytes lower-case on their own, and a byte of 0x80 or above
        // never becomes ASCII; other bytes need their sequence.
        std::size_t i = 1;
        for (; i < prefix && text[i] < 0x80; ++i) {
            if (bytes[i] >= 0x80 || lowerAscii(bytes[i]) != text[i])
                return false;
        }
        if (i == prefix)
            return true;
        unsigned char lowered[TextMatcher::kWindowSize + kSequenceTail];
        const std::size_t length = prefix + kSequenceTail;
        std::memcpy(lowered, bytes, length);
        platform::lowerNativeInPlace(reinterpret_cast<char*>(lowered), length);
        return std::memcmp(lowered + i, text + i, prefix - i) == 0;
    }

    // The candidate window as the converted chunk holds it.
    std::size_t windowFromChunk(std::size_t pos, unsigned char* window) const
    {
        const unsigned char* source = m_scan + pos;
        if (m_matcher.m_convertChunks || m_matcher.m_conversion == TextMatcher::Conversion::None) {
            const std::size_t n = windowLength(source, TextMatcher::kWindowSize);
            std::memcpy(window, source, n);
            return n;
        }
        if (m_matcher.m_conversion == TextMatcher::Conversion::Table) {
            std::size_t n = 0;
            while (n < TextMatcher::kWindowSize) {
                const unsigned char byte = m_matcher.m_table[source[n]];
                if (endsWindow(byte))
                    break;
                window[n++] = byte;
            }
            return n;
        }
        unsigned char lowered[TextMatcher::kWindowSize + kSequenceTail];
        std::memcpy(lowered, source, sizeof lowered);
        platform::lowerNativeInPlace(reinterpret_cast<char*>(lowered), sizeof lowered);
        const std::size_t n = windowLength(lowered, TextMatcher::kWindowSize);
        std::memcpy(window, lowered, n);
        return n;
    }

    // The window read from the file and converted. Native lower-casing takes
    // the bytes around it, so its bytes are the ones the chunks hold.
    std::size_t windowFromFile(std::size_t pos, unsigned char* window) const
    {
        const std::int64_t offset = m_offset + static_cast<std::int64_t>(pos);
        const std::size_t before = m_lowerNative ? static_cast<std::size_t>(std::min<std::int64_t>(offset, kSequenceTail)) : 0;
        const std::size_t after = m_lowerNative ? kSequenceTail : 0;
        unsigned char bytes[kSequenceTail + TextMatcher::kWindowSize + kSequenceTail];
        const std::size_t total =
            fileBytes(offset - static_cast<std::int64_t>(before), before + TextMatcher::kWindowSize + after, bytes);
        if (total <= before)
            return 0;
        m_matcher.convert(bytes, total);
        const std::size_t n = windowLength(bytes + before, total - before);
        std::memcpy(window, bytes + before, n);
        return n;
    }

    // The line text and columns come from the raw bytes: up to 255 before
    // the hit and the window's length from it, cut after the last LF. Every
    // byte is kept, NUL bytes too, so the columns always fall inside the text.
    void recordHit(std::int64_t offset, std::size_t windowLength, int matchLength)
    {
        const std::int64_t start =
            std::max<std::int64_t>(0, offset - static_cast<std::int64_t>(TextMatcher::kContextBefore));
        const auto back = static_cast<std::size_t>(offset - start);
        const std::size_t wanted = back + windowLength;
        unsigned char buffer[TextMatcher::kContextBefore + TextMatcher::kWindowSize];
        std::size_t length = 0;
        const unsigned char* context = bytesInMemory(start, wanted, length);
        if (context == nullptr) {
            const ssize_t got = readAt(m_fd, buffer, wanted, start);
            length = got < 0 ? 0 : static_cast<std::size_t>(got);
            context = buffer;
        }
        std::size_t lineStart = 0;
        for (std::size_t i = length; i > 0; --i) {
            if (context[i - 1] == kLf) {
                lineStart = i;
                break;
            }
        }
        const int startColumn = static_cast<int>(back) - static_cast<int>(lineStart);
        m_file.addHit(offset, startColumn, startColumn + matchLength,
                      std::string(reinterpret_cast<const char*>(context) + lineStart, length - lineStart), m_line,
                      offset - m_lineStart);
        m_found = true;
    }

    static constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();
    // Bytes read after a chunk: every window that starts in it, with the
    // bytes that settle its last letter.
    static constexpr std::size_t kLookahead = TextMatcher::kWindowSize + kSequenceTail;
    static constexpr std::size_t kSlack = bytescan::kBlockSize + 1;
    // Chunks start on a block boundary, after room for the bytes read
    // before them: loads of a block then never straddle cache lines.
    static constexpr std::size_t kFront = 256;
    static_assert(kFront >= TextMatcher::kContextBefore && kFront % bytescan::kBlockSize == 0);
    static constexpr std::size_t kBufferSize =
        bytescan::kBlockSize + kFront + TextMatcher::kChunkSize + kLookahead + kSlack;
    static constexpr std::size_t kConvertedSize =
        2 * bytescan::kBlockSize + TextMatcher::kChunkSize + kSequenceTail + kSlack;

    static unsigned char* alignedBlock(unsigned char* memory)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(memory);
        const std::uintptr_t block = bytescan::kBlockSize;
        return memory + ((block - address % block) % block);
    }

    const TextMatcher& m_matcher;
    FoundFile& m_file;
    int m_fd;
    std::int64_t m_size;
    bool m_skipHoles;
    bool m_lowerNative;
    std::unique_ptr<unsigned char[]> m_buffer;
    unsigned char* m_chunkArea;  // where in m_buffer each chunk is read to
    std::unique_ptr<unsigned char[]> m_converted;
    unsigned char* m_convertedArea = nullptr;
    const unsigned char* m_read = nullptr;  // the last read's first byte
    std::int64_t m_bufferStart = 0;  // file offset of m_read[0]
    std::size_t m_bufferLength = 0;
    std::int64_t m_fileEnd = kNoEnd;  // where a read found the end
    const unsigned char* m_raw = nullptr;   // the chunk's bytes as read
    const unsigned char* m_scan = nullptr;  // the chunk's bytes as the scan sees them
    std::size_t m_got = 0;
    std::int64_t m_offset = 0;
    std::int64_t m_line = 1;
    std::int64_t m_lineStart = 0;  // file offset of line m_line's first byte
    bool m_skipNext = false;
    bool m_found = false;
};

TextMatcher::TextMatcher(std::string text, bool wildcards, bool caseSensitive, bool oemText)
    : m_text(std::move(text))
    , m_wildcards(wildcards)
{
    // A run of stars matches as one star does; matching the collapsed text
    // keeps a text of thousands of stars from costing that much per
    // candidate. The first byte stays what it was, so candidates do too.
    if (m_wildcards) {
        const auto doubled = [](char a, char b) { return a == '*' && b == '*'; };
        m_text.erase(std::unique(m_text.begin(), m_text.end(), doubled), m_text.end());
    }
    if (oemText) {
        m_conversion = Conversion::Table;
        for (std::size_t b = 0; b < m_table.size(); ++b)
            m_table[b] = static_cast<unsigned char>(b);
        auto* bytes = reinterpret_cast<char*>(m_table.data());
        platform::oemToAnsiInPlace(bytes, m_table.size());
        if (!caseSensitive)
            platform::lowerInPlace(bytes, m_table.size(), true);
        // Line breaks are found on the raw bytes only when conversion keeps
        // exactly the CR and LF bytes as they are.
        for (std::size_t b = 0; b < m_table.size(); ++b) {
            if ((m_table[b] == kCr) != (b == kCr) || (m_table[b] == kLf) != (b == kLf))
                m_convertChunks = true;
        }
    } else if (!caseSensitive) {
        m_conversion = Conversion::LowerNative;
    }
    if (m_text.empty())
        return;

    const auto first = static_cast<unsigned char>(m_text[0]);
    const std::size_t nonStar =
        static_cast<std::size_t>(std::count_if(m_text.begin(), m_text.end(), [](char c) { return c != '*'; }));
    // A window ends at the first CR or LF and holds at most 256 bytes.
    const bool canMatch = first != kCr && first != kLf && m_text.find_first_of("\r\n", 1) == std::string::npos
                          && (wildcards ? nonStar <= kWindowSize : m_text.size() <= kWindowSize);

    // With wildcards the first byte starts a candidate only as itself, but
    // the match reads it as a wildcard: a leading "*" may let the rest match
    // anywhere later in the window, so nothing after it is fixed.
    if (!wildcards)
        m_literalPrefix = m_text.size();
    else if (first == '*')
        m_literalPrefix = 1;
    else
        m_literalPrefix = std::min(m_text.find_first_of("*?", 1), m_text.size());
    if (m_literalPrefix > 1) {
        const std::size_t wordBytes = std::min(m_literalPrefix - 1, sizeof m_prefixWord);
        std::memcpy(&m_prefixWord, m_text.data() + 1, wordBytes);
        m_prefixMask = wordBytes == sizeof m_prefixMask ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * wordBytes)) - 1;
    }

    std::vector<unsigned char> raw;
    if (canMatch && !m_convertChunks) {
        switch (m_conversion) {
        case Conversion::None:
            raw.push_back(first);
            break;
        case Conversion::Table:
            for (std::size_t b = 0; b < m_table.size(); ++b) {
                if (m_table[b] == first)
                    raw.push_back(static_cast<unsigned char>(b));
            }
            break;
        case Conversion::LowerNative:
            if (first >= 0x80) {
                // Which raw bytes lower-case to a lead byte depends on the
                // bytes after them: look at the lower-cased chunk instead.
                m_convertChunks = true;
            } else {
                raw.push_back(first);
                if (first >= 'a' && first <= 'z')
                    raw.push_back(static_cast<unsigned char>(first - ('a' - 'A')));
            }
            break;
        }
        if (raw.size() > m_candidates.size())
            m_convertChunks = true;
    }
    if (m_convertChunks) {
        raw.clear();
        if (canMatch)
            raw.push_back(first);
    }
    m_candidateCount = static_cast<int>(raw.size());
    std::copy(raw.begin(), raw.end(), m_candidates.begin());
    choosePairFilter();

    // Holes read as NUL bytes; skipping them changes nothing as long as a NUL
    // is neither a candidate nor converted into something else.
    const bool nulIsCandidate = std::find(raw.begin(), raw.end(), 0) != raw.end();
    m_skipHoles = !nulIsCandidate && (m_conversion != Conversion::Table || m_table[0] == 0);
}

// The raw bytes that become the text's second byte, when they are few and
// the second byte is fixed: most candidates then fail on the byte after them
// without a look at their window.
void TextMatcher::choosePairFilter()
{
    if (m_candidateCount == 0 || m_text.size() < 2)
        return;
    const auto second = static_cast<unsigned char>(m_text[1]);
    if (m_wildcards && (m_text[0] == '*' || second == '*' || second == '?'))
        return;
    std::vector<unsigned char> raw;
    if (m_convertChunks || m_conversion == Conversion::None) {
        raw.push_back(second);
    } else if (m_conversion == Conversion::Table) {
        for (std::size_t b = 0; b < m_table.size(); ++b) {
            if (m_table[b] == second)
                raw.push_back(static_cast<unsigned char>(b));
        }
    } else if (second < 0x80) {
        raw.push_back(second);
        if (second >= 'a' && second <= 'z')
            raw.push_back(static_cast<unsigned char>(second - ('a' - 'A')));
    }
    if (raw.empty() || raw.size() > m_pair.size())
        return;
    m_pairFilter = true;
    m_pair = {raw.front(), raw.back()};
}

void TextMatcher::convert(unsigned char* data, std::size_t length) const
{
    switch (m_conversion) {
    case Conversion::None:
        return;
    case Conversion::Table:
        for (std::size_t i = 0; i < length; ++i)
            data[i] = m_table[data[i]];
        return;
    case Conversion::LowerNative:
        platform::lowerNativeInPlace(reinterpret_cast<char*>(data), length);
        return;
    }
}

int TextMatcher::searchFile(FoundFile& file, const std::atomic<int>* abortFlag) const
{
    if (m_text.empty())
        return 1;

    // Links to files count as files, so no O_NOFOLLOW. O_NONBLOCK keeps a
    // FIFO from blocking the open; it is then refused as unreadable.
    const FileDescriptor fd(::open(file.fullPath().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        file.addReadErrorHit();
        return 1;
    }
    // Only a file with fewer blocks than its size has holes; asking the file
    // system for data regions of any other file gains nothing, and files of
    // size 0 with content (in /proc) would seem empty.
    const bool sparse = static_cast<std::int64_t>(status.st_blocks) * 512 < static_cast<std::int64_t>(status.st_size);
    return searchOpenedFile(file, fd.get(), static_cast<std::int64_t>(status.st_size), sparse, abortFlag);
}

int TextMatcher::searchOpenedFile(FoundFile& file, int fd, std::int64_t size, bool sparse,
                                  const std::atomic<int>* abortFlag) const
{
    if (m_text.empty())
        return 1;
    if (fd < 0) {
        file.addReadErrorHit();
        return 1;
    }
    FileScan scan(*this, file, fd, size, sparse);
    return scan.run(abortFlag);
}

} // namespace quorliner
