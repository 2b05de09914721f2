#pragma once

// The text search done the plain way, byte by byte, as the procedure reads:
// the yardstick that the fast matcher is compared with. It holds the
// program's decisions where the procedure alone would be wrong: a line text
// keeps every byte (NUL bytes too), native lower-casing settles each byte as
// lower-casing the whole file would (a letter split by a chunk edge is
// lower-cased), the wildcard search text "*.*" matches at once with a hit
// of the one "*" compared, and the chunk offset grows by the bytes read.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "search/SearchHit.h"

namespace quorliner {
class SearchRequest;
}

namespace quorliner::testing {

// A hit with a line text of its own.
struct ReferenceHit {
    std::string lineText;
    std::int64_t offset = 0;
    int startColumn = 0;
    int endColumn = 0;
    std::int64_t line = 0;
    std::int64_t lineColumn = 0;

    SearchHit view() const { return {lineText, offset, startColumn, endColumn, line, lineColumn}; }
};

struct ReferenceResult {
    int listed = 0;
    std::vector<ReferenceHit> hits;
    bool lineCountKnown = false;
    std::int64_t lineCount = 0;
};

ReferenceResult referenceSearchFile(const std::string& path, const SearchRequest& request,
                                    const std::atomic<int>* abortFlag = nullptr);

} // namespace quorliner::testing
