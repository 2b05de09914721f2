#include "search/FileParts.h"

#include <cassert>
#include <utility>

#include "search/FoundFile.h"

namespace quorliner {

FileParts::FileParts(const TextMatcher& matcher, platform::FileDescriptor file, std::int64_t size, bool sparse,
                     std::int64_t partSize, const std::shared_ptr<HitBudget>& budget, bool streaming,
                     std::int64_t mostKept)
    : m_matcher(matcher), m_mostKept(mostKept), m_file(std::move(file)), m_size(size), m_sparse(sparse)
{
    assert(partSize > 0 && partSize % static_cast<std::int64_t>(TextMatcher::kChunkSize) == 0
           && "parts start on chunk edges");
    for (std::int64_t start = 0;; start += partSize) {
        Part part;
        part.start = start;
        part.hits = FoundFile::createFileRow("", "");
        part.hits->setHitBudget(budget);
        if (streaming) {
            part.overflow = std::make_unique<Overflow>(*this, m_parts.size(), budget);
            part.hits->setHitSpill(part.overflow.get());
        }
        if (size - start > partSize) {
            part.end = start + partSize;
            m_parts.push_back(std::move(part));
            continue;
        }
        m_parts.push_back(std::move(part));
        break;
    }
    if (streaming) {
        m_givenUp = std::make_unique<std::atomic<bool>[]>(m_parts.size());
        for (std::size_t i = 0; i < m_parts.size(); ++i)
            m_givenUp[i].store(false);
    }
}

void FileParts::search(std::size_t index, const std::atomic<int>* abortFlag)
{
    Part& part = m_parts[index];
    const std::atomic<bool>* const givenUp = m_givenUp != nullptr ? &m_givenUp[index] : nullptr;
    if (givenUp != nullptr && givenUp->load())
        return;
    part.result =
        m_matcher.searchPart(*part.hits, m_file.get(), m_size, m_sparse, part.start, part.end, abortFlag, {givenUp});
}

void FileParts::giveUpFrom(std::size_t index)
{
    for (std::size_t i = index; i < m_parts.size(); ++i)
        m_givenUp[i].store(true, std::memory_order_relaxed);
}

FileParts::Overflow::Overflow(FileParts& parts, std::size_t index, const std::shared_ptr<HitBudget>& budget)
    : aside(FoundFile::createFileRow("", "")), m_parts(parts), m_index(index)
{
    aside->setHitBudget(budget);
}

void FileParts::Overflow::spill(FoundFile& file)
{
    if (!happened && m_parts.m_kept.fetch_add(file.hitCount()) + file.hitCount() <= m_parts.m_mostKept) {
        aside->takeHits(file, 0, 0);
        return;
    }
    if (!happened)
        m_parts.giveUpFrom(m_index);
    happened = true;
    aside->clearHits();
    file.clearHits();
}

namespace {

constexpr std::int64_t kGoesOn = -1;

// Moves the hits of `from` to `file`, renumbered, and hands them on through
// the file's spill in batches of its size, as the matcher would have. A
// search found stopped after a batch has gone on as one thread goes on: to
// the end of the chunk it was in (`stopAt`, from then on); the hits after
// that are dropped. False once stopped.
bool takeInBatches(FoundFile& file, FoundFile& from, std::int64_t linesBefore, std::int64_t firstLineShift,
                   const std::atomic<int>* abortFlag, std::int64_t& stopAt)
{
    HitSpill* const spill = file.hitSpill();
    if (spill == nullptr) {
        file.takeHits(from, linesBefore, firstLineShift);
        return true;
    }
    while (from.hitCount() > 0) {
        int most = spill->batchSize() - file.hitCount();
        // A full record means its spill kept the hits, as it does while the
        // search is stopping: the rest stay with it too, as when it holds
        // more than a batch, instead of this loop waiting for room.
        if (most == 0 && stopAt == kGoesOn)
            most = -1;
        if (stopAt != kGoesOn) {
            int before = 0;
            for (const SearchHit hit : from.hits()) {
                if (hit.offset >= stopAt || before == most)
                    break;
                ++before;
            }
            if (before == 0) {
                from.clearHits();
                return false;
            }
            most = before;
        }
        file.takeHits(from, linesBefore, firstLineShift, most);
        if (file.hitCount() >= spill->batchSize()) {
            const std::int64_t last = file.hit(file.hitCount())->offset;
            spill->spill(file);
            constexpr auto chunk = static_cast<std::int64_t>(TextMatcher::kChunkSize);
            if (stopAt == kGoesOn && abortFlag != nullptr && abortFlag->load(std::memory_order_relaxed) != 0)
                stopAt = (last / chunk + 1) * chunk;
        }
    }
    return stopAt == kGoesOn;
}

} // namespace

int FileParts::finish(FoundFile& file, const std::atomic<int>* abortFlag)
{
    using End = TextMatcher::PartResult::End;
    std::int64_t linesBefore = 0;
    std::int64_t lineStart = 0;  // of the line that runs into the next part
    bool found = false;
    std::int64_t stopAt = kGoesOn;
    for (Part& part : m_parts) {
        if (part.overflow != nullptr && part.overflow->happened)
            return searchOnFrom(part, file, linesBefore, lineStart, found, abortFlag);
        // A part counts the columns of its first line from its own start.
        // The part's first hits were put aside, the rest follow them.
        const std::int64_t shift = part.start - lineStart;
        const bool asideOn = part.overflow == nullptr
                             || takeInBatches(file, *part.overflow->aside, linesBefore, shift, abortFlag, stopAt);
        const bool restOn = takeInBatches(file, *part.hits, linesBefore, shift, abortFlag, stopAt);
        if (!asideOn || !restOn)
            return 1;
        found = found || part.result.found;
        if (part.result.end == End::ReadError) {
            // A search of the whole file would have stopped here.
            file.addReadErrorHit();
            return 1;
        }
        if (part.result.end == End::Aborted)
            return found ? 1 : 0;
        linesBefore += part.result.lineBreaks;
        if (part.result.lineBreaks > 0)
            lineStart = part.result.lastLineStart;
    }
    file.setLineCount(linesBefore);
    return found ? 1 : 0;
}

int FileParts::searchOnFrom(const Part& part, FoundFile& file, std::int64_t linesBefore, std::int64_t lineStart,
                            bool found, const std::atomic<int>* abortFlag)
{
    using End = TextMatcher::PartResult::End;
    // Straight into the file's record, numbered as in the whole file, and on
    // through its spill: as one search of the whole file goes on there.
    TextMatcher::PartOptions options;
    options.linesBefore = linesBefore;
    options.lineStart = lineStart;
    const TextMatcher::PartResult result =
        m_matcher.searchPart(file, m_file.get(), m_size, m_sparse, part.start, TextMatcher::kToEnd, abortFlag, options);
    found = found || result.found;
    switch (result.end) {
    case End::ReadError:
        file.addReadErrorHit();
        return 1;
    case End::Aborted:
        break;
    case End::Complete:
        file.setLineCount(linesBefore + result.lineBreaks);
        break;
    }
    return found ? 1 : 0;
}

} // namespace quorliner
