// Any bytes as a highlight file: the reader must give valid sets, and every
// set must tokenize text (here the input itself) without reading outside it.

#include "filetext/DisplayLine.h"
#include "highlight/CommentScan.h"
#include "highlight/HighlightSet.h"
#include "highlight/Tokenizer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorliner;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    HighlightDefinitions definitions;
    definitions.loadFromBytes(bytes);
    definitions.FindHighlightSet(bytes.substr(0, std::min<std::size_t>(size, 255)));

    // The first few lines of the input, as a painter would pass them.
    constexpr int kLines = 4;
    constexpr std::size_t kLineLimit = 512;
    for (const auto& set : definitions.sets()) {
        const auto ranges = ComputeCommentRanges(*set, bytes.data(), static_cast<std::int64_t>(size));
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            require(ranges[i].first <= ranges[i].last && ranges[i].last < static_cast<std::int64_t>(size));
            require(i == 0 || ranges[i - 1].last < ranges[i].first);
        }
        std::size_t start = 0;
        for (int line = 0; line < kLines && start < size; ++line) {
            const std::size_t end = std::min({bytes.find('\n', start), size, start + kLineLimit});
            const DisplayLine shown(bytes.substr(start, end - start), false);
            std::size_t total = 0;
            for (const Token& token :
                 tokenizeLine(*set, shown.bytes(), shown.lowered(), static_cast<std::int64_t>(start), ranges)) {
                require(token.length > 0);
                total += token.length;
            }
            require(total == shown.bytes().size());
            start = end + 1;
        }
    }
    return 0;
}
