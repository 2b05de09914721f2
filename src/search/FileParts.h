#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/FileDescriptor.h"
#include "search/TextMatcher.h"

namespace quorliner {

class FoundFile;
class HitBudget;

// One large file searched in parts, on as many threads as take them, with
// the hits, line numbers and line count of one search of the whole file.
class FileParts {
public:
    // Parts of `partSize` bytes (a multiple of the chunk size); the last
    // part runs to the end of the file, however long it has grown. Takes
    // over the open file. The parts' hits count against `budget` (may be
    // null) as the file's own do.
    FileParts(const TextMatcher& matcher, platform::FileDescriptor file, std::int64_t size, bool sparse,
              std::int64_t partSize, const std::shared_ptr<HitBudget>& budget = nullptr);

    std::size_t count() const { return m_parts.size(); }

    // Searches part `index`. Different parts may be searched at the same
    // time, each once.
    void search(std::size_t index, const std::atomic<int>* abortFlag);

    // Once every part has been searched: their hits in file order to `file`,
    // then what a search of the whole file would add (the read-error marker
    // of a part that could not be read, the line count when every part was
    // read); returns what `searchFile` returns.
    int finish(FoundFile& file);

    static constexpr std::int64_t kPartSize = std::int64_t{4} << 20;

private:
    struct Part {
        std::int64_t start = 0;
        std::int64_t end = TextMatcher::kToEnd;
        std::unique_ptr<FoundFile> hits;
        TextMatcher::PartResult result;
    };

    const TextMatcher& m_matcher;
    platform::FileDescriptor m_file;
    std::int64_t m_size;
    bool m_sparse;
    std::vector<Part> m_parts;
};

} // namespace quorliner
