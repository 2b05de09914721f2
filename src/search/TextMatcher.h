#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/ByteScan.h"

namespace quorliner {

class FoundFile;

// The streaming search of one file for one search text.
//
// Results are those of the plain procedure: the file is read in 32 KiB
// chunks; each chunk is converted (DOS text) and lower-cased (case ignored)
// as a whole; a CR counts a line and the byte after it is taken with it (also
// across a chunk edge); an LF counts a line; every other byte equal to the
// text's first byte is a candidate, compared with the candidate window (the
// converted bytes from there to the end of the line, at most 256; read from
// the file and converted on its own when the chunk holds fewer than 256
// bytes from the candidate on). A hit's line text and columns come from the
// raw bytes around it.
//
// It gets there faster by not converting bytes that cannot change a result:
// candidates and line breaks are found 64 bytes at a time on the raw bytes
// wherever the set of raw bytes that convert to the first byte is small,
// and only candidates are converted; a candidate must also have the rarest
// bytes of the text at their places before its window is looked at. Files
// are read in blocks of several chunks. Holes of sparse files hold only NUL
// bytes, which change nothing, and are not read.
//
// A file can also be searched in parts, each on a thread of its own
// (`FileParts`): what a part finds depends only on its bytes and on whether
// a CR just before it takes its first byte, so the parts' hits, renumbered
// by the line breaks before them, are those of one search of the whole.
class TextMatcher {
public:
    // `text` is the request's match text (converted, lower-cased when case is
    // ignored, with the "*" appended when it holds wildcards).
    TextMatcher(std::string text, bool wildcards, bool caseSensitive, bool oemText);

    int searchFile(FoundFile& file, const std::atomic<int>* abortFlag) const;
    // The same search of a regular file that the caller has opened for
    // reading (-1: it could not be) and closes, with its size and whether it
    // has holes as the caller found them.
    int searchOpenedFile(FoundFile& file, int fd, std::int64_t size, bool sparse,
                         const std::atomic<int>* abortFlag) const;

    // How one part of a file ended.
    struct PartResult {
        enum class End { Complete, Aborted, ReadError };
        End end = End::Complete;
        std::int64_t lineBreaks = 0;  // counted in the part
        // Where the part's last line begins, when the part holds a break.
        std::int64_t lastLineStart = 0;
        bool found = false;  // hits were added
    };
    static constexpr std::int64_t kToEnd = -1;

    // How a part is searched besides its bytes.
    struct PartOptions {
        // Ends the search as the abort flag does, for this part alone.
        const std::atomic<bool>* giveUp = nullptr;
        // The line breaks before the part, and where the line that runs into
        // it starts (kToEnd: at the part's start). The hits' line numbers
        // and line columns count from there.
        std::int64_t linesBefore = 0;
        std::int64_t lineStart = kToEnd;
    };

    // Searches bytes [start, end) of a regular file opened for reading (end
    // kToEnd: to the end of the file), as one search of the whole file
    // searches them; `start` and `end` lie on chunk edges. Hits go to `hits`
    // with line numbers counted from 1 at `start`, and the hits of that first
    // line with line columns counted from `start`, unless `options` say
    // otherwise. The result counts the line breaks of the part alone.
    PartResult searchPart(FoundFile& hits, int fd, std::int64_t size, bool sparse, std::int64_t start,
                          std::int64_t end, const std::atomic<int>* abortFlag, const PartOptions& options) const;
    PartResult searchPart(FoundFile& hits, int fd, std::int64_t size, bool sparse, std::int64_t start,
                          std::int64_t end, const std::atomic<int>* abortFlag) const
    {
        return searchPart(hits, fd, size, sparse, start, end, abortFlag, PartOptions{});
    }

    static constexpr std::size_t kChunkSize = 0x8000;
    static constexpr std::size_t kWindowSize = 256;
    static constexpr std::size_t kContextBefore = 255;

private:
    friend class FileScan;

    enum class Conversion {
        None,      // case-sensitive native text: bytes as they are
        Table,     // DOS text: one byte in, one byte out, through m_table
        LowerNative,  // native lower-casing, which reads UTF-8 sequences
    };

    void chooseProbes();
    // Whether the byte `raw` counts as a CR where line breaks are found.
    bool isCr(unsigned char raw) const;
    // The converted form of `length` bytes taken on their own.
    void convert(unsigned char* data, std::size_t length) const;

    std::string m_text;
    bool m_wildcards;
    Conversion m_conversion = Conversion::None;
    std::array<unsigned char, 256> m_table{};
    // Convert every chunk and look for the first byte itself, when the raw
    // bytes that become it are too many or when conversion may move line
    // breaks.
    bool m_convertChunks = false;
    // The text "*.*" matches every candidate (the first "*" itself) at once.
    bool m_matchesAnything = false;
    // Which bytes of the scanned chunk start a candidate: the raw bytes that
    // become the first byte, and probes of further bytes of the text.
    bytescan::CandidateFilter m_filter;
    // Positions 1 … m_literalPrefix-1 of the text are plain bytes, checked
    // before a candidate window is built.
    std::size_t m_literalPrefix = 0;
    // Positions 1 … 8 of that prefix as one word (in memory order), and the
    // mask of the bytes of the word that the prefix covers.
    std::uint64_t m_prefixWord = 0;
    std::uint64_t m_prefixMask = 0;
    bool m_skipHoles = true;
};

} // namespace quorliner
