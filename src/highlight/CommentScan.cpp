#include "highlight/CommentScan.h"

#include <array>
#include <string_view>

namespace quorliner {

namespace {

// Longer string delimiters are not used by the pre-pass.
constexpr std::size_t kMaxScanDelimiter = 51;

// Byte classes of the pre-pass.
constexpr unsigned char kPlain = 0;
constexpr unsigned char kStringStart = 1;
constexpr unsigned char kBlockStart = 2;
constexpr unsigned char kBlockEnd = 3;
constexpr unsigned char kLineBreakInString = 4;

} // namespace

std::vector<CommentRange> ComputeCommentRanges(const HighlightSet& set, const char* text, std::int64_t length)
{
    std::vector<CommentRange> ranges;
    if (text == nullptr || length <= 0)
        return ranges;

    std::vector<const std::string*> delimiters;
    for (const std::string& delimiter : set.stringDelimiters) {
        if (delimiter.size() <= kMaxScanDelimiter)
            delimiters.push_back(&delimiter);
    }

    // One class per byte value; where markers of different kinds share a
    // first byte, block ends win over block starts and both over strings.
    std::array<unsigned char, 256> classOf{};
    for (const std::string* delimiter : delimiters)
        classOf[static_cast<unsigned char>(delimiter->front())] = kStringStart;
    for (const std::string& start : set.blockStarts)
        classOf[static_cast<unsigned char>(start.front())] = kBlockStart;
    for (const std::string& end : set.blockEnds)
        classOf[static_cast<unsigned char>(end.front())] = kBlockEnd;

    const std::string_view all(text, static_cast<std::size_t>(length));
    const std::string* openString = nullptr;
    bool inComment = false;
    std::int64_t commentStart = 0;

    for (std::int64_t i = 0; i < length;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool lineBreak = byte == '\r' || byte == '\n';
        // Strings never span lines: a line break closes an open string.
        const unsigned char c = openString != nullptr && lineBreak ? kLineBreakInString : classOf[byte];
        // A marker is consumed whole once it has matched, so "/*/" does
        // not both open and close a comment.
        std::int64_t step = 1;
        const std::string_view here = c == kPlain ? std::string_view() : all.substr(static_cast<std::size_t>(i));

        if ((c == kStringStart || c == kLineBreakInString) && !inComment) {
            for (const std::string* delimiter : delimiters) {
                if (!here.starts_with(*delimiter))
                    continue;
                if (openString == nullptr) {
                    openString = delimiter;
                    step = static_cast<std::int64_t>(delimiter->size());
                    break;
                }
                // Another delimiter inside the string is passed over.
                if (*delimiter == *openString) {
                    openString = nullptr;
                    step = static_cast<std::int64_t>(delimiter->size());
                    break;
                }
            }
        } else if (openString == nullptr) {
            if (inComment && c == kBlockEnd) {
                for (const std::string& end : set.blockEnds) {
                    if (here.starts_with(end)) {
                        step = static_cast<std::int64_t>(end.size());
                        ranges.push_back({commentStart, i + step - 1});
                        inComment = false;
                        break;
                    }
                }
            } else if (!inComment && c == kBlockStart) {
                for (const std::string& start : set.blockStarts) {
                    if (here.starts_with(start)) {
                        inComment = true;
                        commentStart = i;
                        step = static_cast<std::int64_t>(start.size());
                        break;
                    }
                }
            }
        }
        if (c == kLineBreakInString)
            openString = nullptr;
        i += step;
    }
    return ranges;
}

} // namespace quorliner
