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
    // With `streaming`, the parts searched and not yet taken keep no more
    // than `mostKept` hits together: the part whose hits would pass that keeps
    // none, nor do those after it, and taking that part searches the file on
    // from its start in one go, handing the hits on as it finds them. Those
    // parts are of no use from then on: they stop, and those not begun are
    // not searched. The hits of a part stop counting once it is taken.
    FileParts(const TextMatcher& matcher, platform::FileDescriptor file, std::int64_t size, bool sparse,
              std::int64_t partSize, const std::shared_ptr<HitBudget>& budget = nullptr, bool streaming = false,
              std::int64_t mostKept = kMostKept);

    std::size_t count() const { return m_parts.size(); }

    // Searches part `index`. Different parts may be searched at the same
    // time, each once.
    void search(std::size_t index, const std::atomic<int>* abortFlag);

    // Whether part `index` has been searched; it may then be taken.
    bool searched(std::size_t index) const { return m_searched[index].load(std::memory_order_acquire); }

    // The parts taken so far: the first not taken yet.
    std::size_t taken() const { return m_taken.load(std::memory_order_acquire); }

    // Streaming: whether part `index` is worth searching now by one of
    // `threads` threads. Parts far ahead of those taken, or while the parts
    // keep many hits, would only hold memory until their turn.
    bool worthSearching(std::size_t index, int threads) const;

    // Takes the parts searched, in file order from the first not taken yet,
    // on one thread at a time: their hits to `file`, then what a search of
    // the whole file would add once it ends (the read-error marker of a part
    // that could not be read, the line count when every part was read). The
    // hits go through the file's `hitSpill` as the matcher's would; a search
    // on from a part (streaming) polls the abort flag. True once the file is
    // complete; `listed` is then what `searchFile` returns.
    bool takeSearched(FoundFile& file, const std::atomic<int>* abortFlag, int& listed);

    // Once every part has been searched: takes them all; returns what
    // `searchFile` returns.
    int finish(FoundFile& file, const std::atomic<int>* abortFlag = nullptr);

    static constexpr std::int64_t kPartSize = std::int64_t{4} << 20;
    // One thread reads a file from the page cache at some GB/s, so only
    // files of many megabytes gain from being searched in parts.
    static constexpr std::int64_t kSplitFrom = std::int64_t{16} << 20;

    // Some megabytes of hits: the parts of a file with a hit every few lines
    // keep every thread busy while the hits go out; a file much denser than
    // that is searched on by one thread, which is no slower than writing its
    // hits out.
    static constexpr std::int64_t kMostKept = 64 * HitSpill::kSpillHits;

    // Parts searched ahead of those taken, by thread: enough to keep every
    // thread busy while the hits go out, few enough that what they hold
    // stays small.
    static constexpr std::size_t kAheadPerThread = 2;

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
        std::int64_t counted = 0;          // of them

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

    // Takes part `m_taken`; true when the file ends with it.
    bool takePart(Part& part, FoundFile& file, const std::atomic<int>* abortFlag, int& listed);
    int searchOnFrom(const Part& part, FoundFile& file, const std::atomic<int>* abortFlag);

    // Where taking the parts has come to.
    struct Taking {
        std::int64_t linesBefore = 0;
        std::int64_t lineStart = 0;  // of the line that runs into the next part
        bool found = false;
        std::int64_t stopAt = -1;  // where a stop found after a batch ends the search
        bool ended = false;
        int listed = 0;
    };

    const TextMatcher& m_matcher;
    const std::int64_t m_mostKept;
    std::atomic<std::int64_t> m_kept{0};  // hits the parts keep aside, streaming
    platform::FileDescriptor m_file;
    std::int64_t m_size;
    bool m_sparse;
    std::vector<Part> m_parts;
    std::unique_ptr<std::atomic<bool>[]> m_searched;  // by part
    std::unique_ptr<std::atomic<bool>[]> m_givenUp;   // by part, streaming
    std::atomic<std::size_t> m_taken{0};
    Taking m_taking;  // by the thread that takes
};

} // namespace quorliner
