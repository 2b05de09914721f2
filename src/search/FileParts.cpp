#include "search/FileParts.h"

#include <algorithm>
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
    m_searched = std::make_unique<std::atomic<bool>[]>(m_parts.size());
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        m_searched[i].store(false);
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
    if (givenUp == nullptr || !givenUp->load()) {
        part.result = m_matcher.searchPart(*part.hits, m_file.get(), m_size, m_sparse, part.start, part.end,
                                           abortFlag, {givenUp});
    }
    m_searched[index].store(true, std::memory_order_release);
}

bool FileParts::worthSearching(std::size_t index, int threads) const
{
    if (index <= taken())
        return true;
    const std::size_t ahead = kAheadPerThread * static_cast<std::size_t>(std::max(threads, 2));
    return index < taken() + ahead && m_kept.load(std::memory_order_relaxed) < m_mostKept / 2;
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
        counted += file.hitCount();
        aside->takeHits(file, 0, 0);
        return;
    }
    if (!happened) {
        m_parts.m_kept.fetch_sub(file.hitCount() + std::exchange(counted, 0));
        m_parts.giveUpFrom(m_index);
    }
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

bool FileParts::takeSearched(FoundFile& file, const std::atomic<int>* abortFlag, int& listed)
{
    for (std::size_t index = taken(); !m_taking.ended && index < m_parts.size() && searched(index); ++index) {
        Part& part = m_parts[index];
        m_taking.ended = takePart(part, file, abortFlag, m_taking.listed);
        // What a taken part held is of no use any more: the parts of a file
        // taken as they are searched hold only the memory of those ahead.
        part.hits.reset();
        if (part.overflow != nullptr)
            part.overflow->aside.reset();
        m_taken.store(index + 1, std::memory_order_release);
    }
    if (!m_taking.ended && taken() == m_parts.size()) {
        file.setLineCount(m_taking.linesBefore);
        m_taking.listed = m_taking.found ? 1 : 0;
        m_taking.ended = true;
    }
    listed = m_taking.listed;
    return m_taking.ended;
}

int FileParts::finish(FoundFile& file, const std::atomic<int>* abortFlag)
{
    int listed = 0;
    [[maybe_unused]] const bool ended = takeSearched(file, abortFlag, listed);
    assert(ended && "every part has been searched");
    return listed;
}

bool FileParts::takePart(Part& part, FoundFile& file, const std::atomic<int>* abortFlag, int& listed)
{
    using End = TextMatcher::PartResult::End;
    Taking& at = m_taking;
    if (part.overflow != nullptr && part.overflow->happened) {
        listed = searchOnFrom(part, file, abortFlag);
        return true;
    }
    // A part counts the columns of its first line from its own start.
    // The part's first hits were put aside, the rest follow them.
    const std::int64_t shift = part.start - at.lineStart;
    bool asideOn = true;
    if (part.overflow != nullptr) {
        asideOn = takeInBatches(file, *part.overflow->aside, at.linesBefore, shift, abortFlag, at.stopAt);
        m_kept.fetch_sub(std::exchange(part.overflow->counted, 0), std::memory_order_relaxed);
    }
    const bool restOn = takeInBatches(file, *part.hits, at.linesBefore, shift, abortFlag, at.stopAt);
    if (!asideOn || !restOn) {
        listed = 1;
        return true;
    }
    at.found = at.found || part.result.found;
    if (part.result.end == End::ReadError) {
        // A search of the whole file would have stopped here.
        file.addReadErrorHit();
        listed = 1;
        return true;
    }
    if (part.result.end == End::Aborted) {
        listed = at.found ? 1 : 0;
        return true;
    }
    at.linesBefore += part.result.lineBreaks;
    if (part.result.lineBreaks > 0)
        at.lineStart = part.result.lastLineStart;
    return false;
}

int FileParts::searchOnFrom(const Part& part, FoundFile& file, const std::atomic<int>* abortFlag)
{
    const std::int64_t linesBefore = m_taking.linesBefore;
    bool found = m_taking.found;
    using End = TextMatcher::PartResult::End;
    // Straight into the file's record, numbered as in the whole file, and on
    // through its spill: as one search of the whole file goes on there.
    TextMatcher::PartOptions options;
    options.linesBefore = linesBefore;
    options.lineStart = m_taking.lineStart;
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
