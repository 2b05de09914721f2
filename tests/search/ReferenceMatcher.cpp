/*
 * Searches one file in the plainest way, byte by byte, to give results that a search test can be
 * compared with. The file is read in chunks, converted to the form the match text is in, and
 * scanned for the text's first byte while lines are counted. Each such byte is then examined by
 * itself: a window after it decides the match, and a second read of the raw file supplies the line
 * text to report. The sequential reads and the positioned ones share a single descriptor, which
 * works because positioned reads leave the file position alone.
 */
#include "ReferenceMatcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "language/LanguageTable.h"
#include "platform/TextCoding.h"
#include "search/SearchRequest.h"
#include "search/WildcardMatch.h"

namespace quorliner::testing {
namespace {

constexpr std::int64_t kChunk = 32768;
constexpr std::int64_t kWindow = 256;
constexpr std::int64_t kBefore = 255;
// Bytes on either side that settle the case of a UTF-8 sequence.
constexpr std::int64_t kSequenceTail = 3;

// Uses pread so that run()'s read() loop continues where it was. The result may be shorter than
// length near the end of the file, and is -1 on failure.
std::int64_t readAt(int fd, unsigned char* data, std::int64_t length, std::int64_t offset)
{
    const ssize_t got = ::pread(fd, data, static_cast<std::size_t>(length), offset);
    return got < 0 ? -1 : got;
}

// Borrows both the descriptor and the request: the caller closes the first and keeps the second
// alive. The match text is compared as given, so it must already be in the form convert()
// produces.
class Reference {
public:
    Reference(int fd, const SearchRequest& request)
        : m_fd(fd)
        , m_request(request)
        , m_text(request.matchText())
    {
    }

    // The bytes at `offset` converted: DOS text to 1252, then lower-cased
    // when case is ignored. Native lower-casing looks at the bytes around
    // them as lower-casing the whole file would.
    void convert(unsigned char* data, std::int64_t length, std::int64_t offset) const
    {
        if (m_request.oemText()) {
            platform::oemToAnsiInPlace(reinterpret_cast<char*>(data), static_cast<std::size_t>(length));
            if (!m_request.caseSensitive())
                platform::lowerInPlace(reinterpret_cast<char*>(data), static_cast<std::size_t>(length), true);
            return;
        }
        if (m_request.caseSensitive())
            return;
        // At offset 32768 this takes bytes 32765 to 32767 as left context; at offset 0 there are
        // none.
        const std::int64_t before = std::min(offset, kSequenceTail);
        std::vector<unsigned char> around(static_cast<std::size_t>(before + length + kSequenceTail));
        readAt(m_fd, around.data(), before, offset - before);
        std::memcpy(around.data() + before, data, static_cast<std::size_t>(length));
        std::int64_t after = readAt(m_fd, around.data() + before + length, kSequenceTail, offset + length);
        if (after < 0)
            after = 0;
        // Near the end of the file fewer than three bytes follow, so the unused tail is left out
        // of the lower-casing.
        const std::size_t total = static_cast<std::size_t>(before + length + after);
        platform::lowerNativeInPlace(reinterpret_cast<char*>(around.data()), total);
        std::memcpy(data, around.data() + before, static_cast<std::size_t>(length));
    }

    // Reads from the current file position but counts offsets from 0, so it needs a freshly opened
    // descriptor and non-empty match text.
    ReferenceResult run(const std::atomic<int>* abortFlag)
    {
        ReferenceResult result;
        std::vector<unsigned char> chunk(kChunk);
        const unsigned char first = static_cast<unsigned char>(m_text[0]);
        std::int64_t line = 1;
        std::int64_t lineStart = 0;  // offset of the line's first byte
        std::int64_t chunkOffset = 0;
        bool takeFirst = false;  // the last chunk ended in a CR
        bool complete = false;
        // The abort flag is looked at once per chunk. An aborted run keeps its hits but does not
        // set a line count.
        while (!(abortFlag != nullptr && abortFlag->load() != 0)) {
            const ssize_t got = ::read(m_fd, chunk.data(), kChunk);
            if (got < 0) {
                addReadError(result);
                return result;
            }
            if (got == 0) {
                complete = true;
                break;
            }
            const std::int64_t n = got;
            convert(chunk.data(), n, chunkOffset);
            std::int64_t pos = takeFirst ? 1 : 0;
            while (pos < n) {
                const unsigned char c = chunk[static_cast<std::size_t>(pos)];
                if (c == 13) {
                    ++line;
                    // The byte after a CR is skipped whatever it is, so CR LF counts as one line
                    // end.
                    pos += 2;
                    lineStart = chunkOffset + pos;
                    continue;
                }
                if (c == 10) {
                    ++line;
                    lineStart = chunkOffset + pos + 1;
                } else if (c == first) {
                    examine(result, chunk, n, pos, chunkOffset + pos, line, lineStart);
                }
                // Advancing by one even after a hit lets matches overlap: "aa" in "aaa" is found
                // at 0 and 1.
                ++pos;
            }
            // A CR at index 32767 of a full chunk leaves pos at 32769, so the next chunk starts at
            // index 1.
            takeFirst = pos > n;
            chunkOffset += n;
        }
        if (complete) {
            result.lineCountKnown = true;
            // Counts line ends, so a last line without one is not included.
            result.lineCount = line - 1;
        }
        result.listed = result.hits.empty() ? 0 : 1;
        return result;
    }

    static void addReadError(ReferenceResult& result)
    {
        ReferenceHit hit;
        hit.lineText = LookupText(1136, 1243);
        // The -1 values mark an entry that carries a message instead of a place in the file.
        hit.offset = hit.line = -1;
        hit.startColumn = hit.endColumn = -1;
        hit.lineColumn = -1;
        result.hits.push_back(hit);
        result.listed = 1;
    }

private:
    void examine(ReferenceResult& result, const std::vector<unsigned char>& chunk, std::int64_t n, std::int64_t pos,
                 std::int64_t off, std::int64_t line, std::int64_t fileLineStart)
    {
        unsigned char window[kWindow + 1] = {};
        // With a full chunk, pos 32512 still has 256 bytes left and is copied already converted;
        // from 32513 on, the window is read again raw and needs convert().
        if (n - pos >= kWindow) {
            for (std::int64_t i = 0; i < kWindow; ++i) {
                window[i] = chunk[static_cast<std::size_t>(pos + i)];
                if (window[i] == 0)
                    break;
            }
        } else {
            std::int64_t got = readAt(m_fd, window, kWindow, off);
            if (got < 0)
                got = 0;
            convert(window, got, off);
            window[got] = 0;
        }
        std::int64_t wn = 0;
        while (wn < kWindow && window[wn] != 13 && window[wn] != 10 && window[wn] != 0)
            ++wn;
        // Ending the window at the line end keeps a wildcard match from running into the next
        // line.
        window[wn] = 0;

        int matchLength = 0;
        if (!m_request.hasWildcards()) {
            const auto length = static_cast<std::int64_t>(m_text.size());
            // Starts at 1 because run() has already matched the first byte.
            for (std::int64_t i = 1; i < length; ++i) {
                if (window[i] != static_cast<unsigned char>(m_text[static_cast<std::size_t>(i)]))
                    return;
            }
            matchLength = static_cast<int>(length);
        } else if (m_request.matchText() == "*.*") {
            matchLength = 1;  // matched at once, as file names are; the hit is the "*"
        } else if (!wildcardMatchText(reinterpret_cast<const char*>(window), m_text.c_str(), &matchLength)) {
            return;
        }

        // The context is read unconverted, so the reported line keeps its original case and
        // encoding.
        const std::int64_t start = std::max<std::int64_t>(0, off - kBefore);
        const std::int64_t back = off - start;
        std::vector<unsigned char> context(static_cast<std::size_t>(back + wn));
        std::int64_t got = readAt(m_fd, context.data(), back + wn, start);
        if (got < 0)
            got = 0;
        std::int64_t lineStart = 0;
        for (std::int64_t i = 0; i < got; ++i) {
            if (context[static_cast<std::size_t>(i)] == 10)
                lineStart = i + 1;
        }
        ReferenceHit hit;
        hit.lineText.assign(reinterpret_cast<const char*>(context.data()) + lineStart,
                            static_cast<std::size_t>(got - lineStart));
        hit.offset = off;
        // Columns count within lineText, which may begin mid-line, while lineColumn counts from
        // the real line start. For a match at 1000 in a line starting at 600, startColumn is 255
        // and lineColumn is 400.
        hit.startColumn = static_cast<int>(back - lineStart);
        hit.endColumn = hit.startColumn + matchLength;
        hit.line = line;
        hit.lineColumn = off - fileLineStart;
        result.hits.push_back(hit);
    }

    int m_fd;
    const SearchRequest& m_request;
    std::string m_text;
};

} // namespace

ReferenceResult referenceSearchFile(const std::string& path, const SearchRequest& request,
                                    const std::atomic<int>* abortFlag)
{
    // Empty text lists the file without hits and without opening it; run() relies on this when it
    // takes the first byte.
    if (request.matchText().empty()) {
        ReferenceResult result;
        result.listed = 1;
        return result;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ReferenceResult result;
        Reference::addReadError(result);
        return result;
    }
    Reference reference(fd, request);
    ReferenceResult result = reference.run(abortFlag);
    ::close(fd);
    return result;
}

} // namespace quorliner::testing
