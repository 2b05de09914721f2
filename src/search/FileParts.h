#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/FileDescriptor.h"
#include "search/FoundFile.h"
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
    //
    // With `streaming`, the parts together keep no more than `mostKept`
    // hits: the part whose hits would pass that keeps none, nor do those
    // after it, and `finish` searches the file on from that part's start in
    // one go, handing the hits on as it finds them. Those parts are of no
    // use from then on: they stop, and those not begun are not searched.
    FileParts(const TextMatcher& matcher, platform::FileDescriptor file, std::int64_t size, bool sparse,
              std::int64_t partSize, const std::shared_ptr<HitBudget>& budget = nullptr, bool streaming = false,
              std::int64_t mostKept = kMostKept);

    std::size_t count() const { return m_parts.size(); }

    // Searches part `index`. Different parts may be searched at the same
    // time, each once.
    void search(std::size_t index, const std::atomic<int>* abortFlag);

    // Once every part has been searched: their hits in file order to `file`,
    // then what a search of the whole file would add (the read-error marker
    // of a part that could not be read, the line count when every part was
    // read); returns what `searchFile` returns. The hits go through the
    // file's `hitSpill` as the matcher's would; a search on from a part
    // (streaming) polls the abort flag.
    int finish(FoundFile& file, const std::atomic<int>* abortFlag = nullptr);

    static constexpr std::int64_t kPartSize = std::int64_t{4} << 20;

    static constexpr std::int64_t kMostKept = 16 * HitSpill::kSpillHits;

private:
    // Keeps a part's hits aside a few at a time, counting them against what
    // the parts may keep together; drops them once that is passed, and says
    // so.
    class Overflow final : public HitSpill {
    public:
        Overflow(FileParts& parts, std::size_t index, const std::shared_ptr<HitBudget>& budget);
        void spill(FoundFile& file) override;
        int batchSize() const override { return kBatch; }

        static constexpr int kBatch = 256;
        bool happened = false;
        std::unique_ptr<FoundFile> aside;  // the part's first hits, in order

    private:
        FileParts& m_parts;
        std::size_t m_index;
    };

    struct Part {
        std::int64_t start = 0;
        std::int64_t end = TextMatcher::kToEnd;
        std::unique_ptr<FoundFile> hits;
        TextMatcher::PartResult result;
        std::unique_ptr<Overflow> overflow;  // streaming only
    };

    // Part `index` and those after it are searched on from the first of
    // them: they stop.
    void giveUpFrom(std::size_t index);

    int searchOnFrom(const Part& part, FoundFile& file, std::int64_t linesBefore, std::int64_t lineStart, bool found,
                     const std::atomic<int>* abortFlag);

    const TextMatcher& m_matcher;
    const std::int64_t m_mostKept;
    std::atomic<std::int64_t> m_kept{0};  // hits the parts keep aside, streaming
    platform::FileDescriptor m_file;
    std::int64_t m_size;
    bool m_sparse;
    std::vector<Part> m_parts;
    std::unique_ptr<std::atomic<bool>[]> m_givenUp;  // by part, streaming
};

} // namespace quorliner
