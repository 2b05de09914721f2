#include "search/FileParts.h"

#include <cassert>
#include <utility>

#include "search/FoundFile.h"

namespace quorliner {

FileParts::FileParts(const TextMatcher& matcher, platform::FileDescriptor file, std::int64_t size, bool sparse,
                     std::int64_t partSize, const std::shared_ptr<HitBudget>& budget)
    : m_matcher(matcher), m_file(std::move(file)), m_size(size), m_sparse(sparse)
{
    assert(partSize > 0 && partSize % static_cast<std::int64_t>(TextMatcher::kChunkSize) == 0
           && "parts start on chunk edges");
    for (std::int64_t start = 0;; start += partSize) {
        Part part;
        part.start = start;
        part.hits = FoundFile::createFileRow("", "");
        part.hits->setHitBudget(budget);
        if (size - start > partSize) {
            part.end = start + partSize;
            m_parts.push_back(std::move(part));
            continue;
        }
        m_parts.push_back(std::move(part));
        break;
    }
}

void FileParts::search(std::size_t index, const std::atomic<int>* abortFlag)
{
    Part& part = m_parts[index];
    part.result = m_matcher.searchPart(*part.hits, m_file.get(), m_size, m_sparse, part.start, part.end, abortFlag);
}

int FileParts::finish(FoundFile& file)
{
    using End = TextMatcher::PartResult::End;
    std::int64_t linesBefore = 0;
    std::int64_t lineStart = 0;  // of the line that runs into the next part
    bool found = false;
    for (Part& part : m_parts) {
        // A part counts the columns of its first line from its own start.
        file.takeHits(*part.hits, linesBefore, part.start - lineStart);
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

} // namespace quorliner
