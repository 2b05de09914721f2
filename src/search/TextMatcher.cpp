#include "search/TextMatcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "common/ByteScan.h"
#include "platform/FileDescriptor.h"
#include "platform/TextCoding.h"
#include "search/FileReader.h"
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
// An end not known yet, or a part that runs to the end of the file.
constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();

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

bool aborted(const std::atomic<int>* abortFlag)
{
    return abortFlag != nullptr && abortFlag->load(std::memory_order_relaxed) != 0;
}

} // namespace

// Read and conversion buffers, kept by each thread from one file to the next
// (a tree holds many small files).
class ScanBuffers {
public:
    static ScanBuffers& forThisThread()
    {
        thread_local ScanBuffers buffers;
        return buffers;
    }

    unsigned char* read(std::size_t size) { return take(m_read, m_readSize, size); }
    unsigned char* converted(std::size_t size) { return take(m_converted, m_convertedSize, size); }

private:
    static unsigned char* take(std::unique_ptr<unsigned char[]>& buffer, std::size_t& held, std::size_t size)
    {
        if (held < size) {
            buffer = std::make_unique_for_overwrite<unsigned char[]>(size);
            held = size;
        }
        return buffer.get();
    }

    std::unique_ptr<unsigned char[]> m_read;
    std::size_t m_readSize = 0;
    std::unique_ptr<unsigned char[]> m_converted;
    std::size_t m_convertedSize = 0;
};

// The state of one search of one file, or of one part of it.
class FileScan {
public:
    using PartResult = TextMatcher::PartResult;

    // `size` and `sparse`: the regular file's status before the first read.
    FileScan(const TextMatcher& matcher, FoundFile& file, int fd, std::int64_t size, bool sparse)
        : m_matcher(matcher)
        , m_file(file)
        , m_fd(fd)
        , m_reader(fd, size == 0)
        , m_spill(file.hitSpill())
        , m_spillAt(m_spill != nullptr ? m_spill->batchSize() : 0)
        , m_size(size)
        , m_skipHoles(sparse && matcher.m_skipHoles)
        , m_lowerNative(matcher.m_conversion == TextMatcher::Conversion::LowerNative)
        , m_readArea(alignedBlock(ScanBuffers::forThisThread().read(kBufferSize)) + kFront)
        , m_scanner(matcher.m_filter)
        , m_firstOnly(firstBytesOf(matcher.m_filter))
        , m_probeReach(probeReach(matcher.m_filter))
    {
        if (m_matcher.m_convertChunks)
            m_convertedArea = alignedBlock(ScanBuffers::forThisThread().converted(kConvertedSize)) + bytescan::kBlockSize;
    }

    // Searches [start, end) (end kNoEnd: to the end of the file); `skipFirst`:
    // a CR just before `start` takes the byte there.
    PartResult run(std::int64_t start, std::int64_t end, bool skipFirst, const std::atomic<int>* abortFlag,
                   const TextMatcher::PartOptions& options)
    {
        const std::atomic<bool>* const giveUp = options.giveUp;
        m_offset = start;
        m_end = end;
        m_skipNext = skipFirst;
        m_line = 1 + options.linesBefore;
        m_lineStart = options.lineStart == TextMatcher::kToEnd ? start : options.lineStart;
        PartResult result;
        std::int64_t dataEnd = m_skipHoles ? start : kNoEnd;
        for (;;) {
            if (aborted(abortFlag) || (giveUp != nullptr && giveUp->load(std::memory_order_relaxed))) {
                result.end = PartResult::End::Aborted;
                break;
            }
            if (m_offset >= m_end || (m_offset >= dataEnd && !nextDataRegion(dataEnd)) || m_offset >= m_end)
                break;
            const ReadResult read = readChunk();
            if (read == ReadResult::Failed) {
                result.end = PartResult::End::ReadError;
                break;
            }
            if (read == ReadResult::End)
                break;
            scanChunk();
            m_offset += static_cast<std::int64_t>(m_got);
        }
        result.lineBreaks = m_line - 1 - options.linesBefore;
        result.lastLineStart = m_lineStart;
        result.found = m_found;
        return result;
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
    // One read brings a block of chunks together with the raw bytes that hits
    // and windows near its edges take from before and after it, so those come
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
        if (!holdsChunk(back)) {
            const ReadResult read = readBlock(back);
            if (read != ReadResult::Read)
                return read;
        }
        const std::int64_t bufferEnd = m_bufferStart + static_cast<std::int64_t>(m_bufferLength);
        m_got = static_cast<std::size_t>(
            std::min<std::int64_t>(bufferEnd - m_offset, static_cast<std::int64_t>(TextMatcher::kChunkSize)));
        m_raw = m_read + (m_offset - m_bufferStart);
        m_scan = m_raw;
        if (m_matcher.m_convertChunks) {
            const bool edges = m_lowerNative;
            const std::size_t before = edges ? std::min(back, kSequenceTail) : 0;
            const std::size_t after = edges ? kSequenceTail : 0;
            const auto held = static_cast<std::size_t>(bufferEnd - m_offset) + before;
            const std::size_t length = std::min(held, before + TextMatcher::kChunkSize + after);
            unsigned char* const converted = m_convertedArea - before;
            std::copy_n(m_raw - before, length, converted);
            std::fill_n(converted + length, kSlack, 0);
            m_matcher.convert(converted, length);
            m_scan = m_convertedArea;
        }
        return ReadResult::Read;
    }

    // Whether the last read holds the chunk at m_offset with the bytes
    // before and after it that its hits and windows need.
    bool holdsChunk(std::size_t back) const
    {
        const std::int64_t bufferEnd = m_bufferStart + static_cast<std::int64_t>(m_bufferLength);
        if (m_read == nullptr || m_offset - static_cast<std::int64_t>(back) < m_bufferStart || m_offset >= bufferEnd)
            return false;
        const auto needed = static_cast<std::int64_t>(TextMatcher::kChunkSize + kLookahead);
        return bufferEnd - m_offset >= needed || bufferEnd == m_fileEnd;
    }

    // Reads the chunks from m_offset on, as many as a block holds but not
    // past the end of the part, with the bytes before and after them.
    ReadResult readBlock(std::size_t back)
    {
        std::int64_t span = static_cast<std::int64_t>(kReadBlock);
        if (m_end != kNoEnd)
            span = std::min(span, m_end - m_offset);
        const std::size_t wanted = back + static_cast<std::size_t>(span) + kLookahead;
        const std::int64_t start = m_offset - static_cast<std::int64_t>(back);
        unsigned char* const into = m_readArea - back;
        const ssize_t got = m_reader.readAt(into, wanted, start);
        if (got < 0)
            return ReadResult::Failed;
        const auto total = static_cast<std::size_t>(got);
        // Block scans and probes look a little past the last byte.
        std::fill_n(into + total, kSlack, 0);
        m_read = into;
        m_bufferStart = start;
        m_bufferLength = total;
        if (total <= back)
            return ReadResult::End;
        if (total < wanted)
            findEnd(start + static_cast<std::int64_t>(total));
        return ReadResult::Read;
    }

    // After a short read: whether the file ends where it stopped, as the
    // next read would say. Only then do windows near the end come from
    // memory. A read that stops at the file's size has found its end
    // (unless the file grows meanwhile); files in /proc say they are empty.
    void findEnd(std::int64_t at)
    {
        unsigned char probe = 0;
        if (at == m_size || m_reader.readAt(&probe, 1, at) == 0)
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
    std::size_t fileBytes(std::int64_t start, std::size_t length, unsigned char* into)
    {
        std::size_t available = 0;
        if (const unsigned char* held = bytesInMemory(start, length, available)) {
            std::memcpy(into, held, available);
            return available;
        }
        const ssize_t got = m_reader.readAt(into, length, start);
        return got < 0 ? 0 : static_cast<std::size_t>(got);
    }

    // Probes are taken where the bytes they look at are known: in the scanned
    // form of the chunk, or in the raw bytes read (bytes past the end of the
    // file are NUL, which no probe takes).
    void scanChunk()
    {
        std::size_t probed = m_got;
        if (m_probeReach > 0) {
            std::size_t known = m_got;
            if (!m_matcher.m_convertChunks) {
                const std::int64_t bufferEnd = m_bufferStart + static_cast<std::int64_t>(m_bufferLength);
                known = bufferEnd == m_fileEnd ? std::numeric_limits<std::size_t>::max()
                                               : static_cast<std::size_t>(bufferEnd - m_offset);
            }
            probed = known > m_probeReach ? std::min(m_got, known - m_probeReach) : 0;
        }
        scanWith(m_scanner, 0, probed);
        if (probed < m_got)
            scanWith(m_firstOnly, probed, m_got);
    }

    void scanWith(const bytescan::BlockScanner& scanner, std::size_t from, std::size_t to)
    {
        bytescan::LineState state{m_line, m_skipNext};
        bytescan::BlockMasks masks;
        std::size_t at = from;
        while ((at = scanner.next(m_scan, at, to, state, masks)) < to) {
            takeLineState(state);
            scanEvents(at, masks, std::min(bytescan::kBlockSize, to - at));
            state = {m_line, m_skipNext};
            at += bytescan::kBlockSize;
        }
        takeLineState(state);
    }

    void takeLineState(const bytescan::LineState& state)
    {
        m_line = state.line;
        m_skipNext = state.skipNext;
        if (state.lineStartKnown)
            m_lineStart = m_offset + static_cast<std::int64_t>(state.lineStart);
    }

    static bytescan::CandidateFilter firstBytesOf(const bytescan::CandidateFilter& filter)
    {
        bytescan::CandidateFilter first = filter;
        first.probeCount = 0;
        return first;
    }

    static std::size_t probeReach(const bytescan::CandidateFilter& filter)
    {
        std::size_t reach = 0;
        for (int p = 0; p < filter.probeCount; ++p)
            reach = std::max(reach, filter.probes[p].offset);
        return reach;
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
        if (m_matcher.m_matchesAnything) {
            // "*.*" matches at once; the hit is the "*" that was compared.
            matchLength = 1;
        } else if (!m_matcher.m_wildcards) {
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
    std::size_t windowFromFile(std::size_t pos, unsigned char* window)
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
            const ssize_t got = m_reader.readAt(buffer, wanted, start);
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
                      std::string_view(reinterpret_cast<const char*>(context) + lineStart, length - lineStart), m_line,
                      offset - m_lineStart);
        m_found = true;
        if (m_spill != nullptr && m_file.hitCount() >= m_spillAt)
            m_spill->spill(m_file);
    }

    // Bytes read after a chunk: every window that starts in it, with the
    // bytes that settle its last letter.
    static constexpr std::size_t kLookahead = TextMatcher::kWindowSize + kSequenceTail;
    static constexpr std::size_t kSlack = bytescan::kReadBeyond + 1;
    // Chunks read at once: fewer calls, and the bytes around chunk edges in
    // memory.
    static constexpr std::size_t kReadBlock = 8 * TextMatcher::kChunkSize;
    // Chunks start on a block boundary, after room for the bytes read
    // before them: loads of a block then never straddle cache lines.
    static constexpr std::size_t kFront = 256;
    static_assert(kFront >= TextMatcher::kContextBefore && kFront % bytescan::kBlockSize == 0);
    static constexpr std::size_t kBufferSize = bytescan::kBlockSize + kFront + kReadBlock + kLookahead + kSlack;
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
    FileReader m_reader;
    HitSpill* m_spill;
    int m_spillAt;
    std::int64_t m_size;
    bool m_skipHoles;
    bool m_lowerNative;
    unsigned char* m_readArea;  // where the first chunk of each read goes
    unsigned char* m_convertedArea = nullptr;
    bytescan::BlockScanner m_scanner;
    bytescan::BlockScanner m_firstOnly;  // where probes would look past the known bytes
    std::size_t m_probeReach;
    const unsigned char* m_read = nullptr;  // the last read's first byte
    std::int64_t m_bufferStart = 0;  // file offset of m_read[0]
    std::size_t m_bufferLength = 0;
    std::int64_t m_fileEnd = kNoEnd;  // where a read found the end
    const unsigned char* m_raw = nullptr;   // the chunk's bytes as read
    const unsigned char* m_scan = nullptr;  // the chunk's bytes as the scan sees them
    std::size_t m_got = 0;
    std::int64_t m_offset = 0;
    std::int64_t m_end = kNoEnd;  // of the part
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
        // The procedure matches "*.*" at once, as for file names.
        m_matchesAnything = m_text == "*.*";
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
        if (raw.size() > std::size(m_filter.first))
            m_convertChunks = true;
    }
    if (m_convertChunks) {
        raw.clear();
        if (canMatch)
            raw.push_back(first);
    }
    m_filter.firstCount = static_cast<int>(raw.size());
    std::copy(raw.begin(), raw.end(), m_filter.first);
    if (!m_matchesAnything)
        chooseProbes();

    // Holes read as NUL bytes; skipping them changes nothing as long as a NUL
    // is neither a candidate nor converted into something else.
    const bool nulIsCandidate = std::find(raw.begin(), raw.end(), 0) != raw.end();
    m_skipHoles = !nulIsCandidate && (m_conversion != Conversion::Table || m_table[0] == 0);
}

namespace {

// How often a byte turns up in text and source code, roughly, relative to
// each other: probes go where the text has its rarest bytes.
int byteFrequency(unsigned char byte)
{
    static const char* const byFrequency = "etaoinsrhldcumfpgwybvkxjqz";
    if (byte >= 'a' && byte <= 'z') {
        const auto rank = static_cast<int>(std::strchr(byFrequency, byte) - byFrequency);
        return 400 - 15 * rank;
    }
    if (byte >= 'A' && byte <= 'Z')
        return byteFrequency(static_cast<unsigned char>(byte + ('a' - 'A'))) / 5;
    if (byte >= '0' && byte <= '9')
        return byte <= '1' ? 80 : 40;
    switch (byte) {
    case ' ':
        return 1000;
    case '\t':
        return 300;
    case '_':
    case ',':
    case '.':
    case '(':
    case ')':
    case ';':
        return 100;
    case '*':
    case '=':
    case '-':
    case '/':
    case '"':
    case '\'':
    case ':':
        return 60;
    default:
        break;
    }
    if (byte < 0x20)
        return 2;
    return byte < 0x80 ? 25 : 10;
}

} // namespace

// Up to two further bytes of the text that a candidate must have at their
// places, chosen where the text is rarest. A probe looks at raw bytes, so
// its position must be one whose raw bytes are few and known on their own:
// a literal of the text (not a wildcard, not after one) whose converted form
// comes from at most two raw bytes.
void TextMatcher::chooseProbes()
{
    if (m_filter.firstCount == 0)
        return;
    struct Choice {
        std::size_t offset;
        int frequency;
        unsigned char values[2];
    };
    std::vector<Choice> choices;
    const std::size_t literals = std::min(m_literalPrefix, bytescan::kMaxProbeOffset + 1);
    for (std::size_t k = 1; k < literals; ++k) {
        const auto wanted = static_cast<unsigned char>(m_text[k]);
        std::vector<unsigned char> raw;
        if (m_convertChunks || m_conversion == Conversion::None) {
            raw.push_back(wanted);
        } else if (m_conversion == Conversion::Table) {
            for (std::size_t b = 0; b < m_table.size(); ++b) {
                if (m_table[b] == wanted)
                    raw.push_back(static_cast<unsigned char>(b));
            }
        } else if (wanted < 0x80) {
            // ASCII bytes lower-case on their own, and no other byte
            // becomes one.
            raw.push_back(wanted);
            if (wanted >= 'a' && wanted <= 'z')
                raw.push_back(static_cast<unsigned char>(wanted - ('a' - 'A')));
        }
        if (raw.empty() || raw.size() > 2 || std::find(raw.begin(), raw.end(), 0) != raw.end())
            continue;
        int frequency = 0;
        for (const unsigned char value : raw)
            frequency += byteFrequency(value);
        choices.push_back({k, frequency, {raw.front(), raw.back()}});
    }
    std::stable_sort(choices.begin(), choices.end(),
                     [](const Choice& a, const Choice& b) { return a.frequency < b.frequency; });
    const std::size_t count = std::min<std::size_t>(choices.size(), std::size(m_filter.probes));
    for (std::size_t i = 0; i < count; ++i) {
        bytescan::Probe& probe = m_filter.probes[i];
        probe.offset = choices[i].offset;
        probe.values[0] = choices[i].values[0];
        probe.values[1] = choices[i].values[1];
    }
    m_filter.probeCount = static_cast<int>(count);
}

bool TextMatcher::isCr(unsigned char raw) const
{
    if (m_convertChunks && m_conversion == Conversion::Table)
        return m_table[raw] == kCr;
    return raw == kCr;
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
    const PartResult result = searchPart(file, fd, size, sparse, 0, kToEnd, abortFlag);
    switch (result.end) {
    case PartResult::End::ReadError:
        file.addReadErrorHit();
        return 1;
    case PartResult::End::Complete:
        file.setLineCount(result.lineBreaks);
        break;
    case PartResult::End::Aborted:
        break;
    }
    return result.found ? 1 : 0;
}

TextMatcher::PartResult TextMatcher::searchPart(FoundFile& hits, int fd, std::int64_t size, bool sparse,
                                                std::int64_t start, std::int64_t end,
                                                const std::atomic<int>* abortFlag,
                                                const PartOptions& options) const
{
    assert(start % static_cast<std::int64_t>(kChunkSize) == 0 && "parts start on chunk edges");
    // A CR takes the byte after it, so a run of CRs just before the part
    // takes its first byte when the run is odd: the first CR of a run is
    // never taken, the second is, and so on.
    bool skipFirst = false;
    FileReader reader(fd, false);
    for (std::int64_t at = start; at > 0;) {
        unsigned char bytes[256];
        const std::int64_t from = std::max<std::int64_t>(0, at - static_cast<std::int64_t>(sizeof bytes));
        const ssize_t got = reader.readAt(bytes, static_cast<std::size_t>(at - from), from);
        if (got != at - from)
            break;
        std::int64_t i = at - from;
        while (i > 0 && isCr(bytes[i - 1])) {
            --i;
            skipFirst = !skipFirst;
        }
        if (i > 0)
            break;
        at = from;
    }
    FileScan scan(*this, hits, fd, size, sparse);
    return scan.run(start, end == kToEnd ? kNoEnd : end, skipFirst, abortFlag, options);
}

} // namespace quorliner
