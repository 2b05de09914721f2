#include "search/DirectoryWalk.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/DirectoryListing.h"
#include "platform/Paths.h"
#include "search/DirectoryBase.h"
#include "search/FoundFile.h"
#include "search/ListedFile.h"
#include "search/SearchRequest.h"
#include "search/SearchWorker.h"

namespace quorliner {
namespace {

bool aborted(const std::atomic<int>* abortFlag)
{
    return abortFlag != nullptr && abortFlag->load(std::memory_order_relaxed) != 0;
}

struct WalkSettings {
    const SearchRequest& request;
    SearchNotificationSink& sink;
    const std::atomic<int>* abortFlag;
    const std::atomic<int>* dateFormat;
};

// Hands the hits of the file being searched on to a sink that takes them as
// they are found, after its directory's row.
class SpillToSink final : public HitSpill {
public:
    SpillToSink(SearchNotificationSink& sink, const std::string& directory, bool& directoryReported)
        : m_sink(sink), m_directory(directory), m_directoryReported(directoryReported)
    {
    }

    void spill(FoundFile& file) override
    {
        if (!m_directoryReported) {
            m_sink.searchFile(FoundFile::createDirectoryRow(m_directory));
            m_directoryReported = true;
        }
        m_sink.searchHits(file);
        file.clearHits();
    }

private:
    SearchNotificationSink& m_sink;
    const std::string& m_directory;
    bool& m_directoryReported;
};

struct PendingDirectory {
    std::string path;
    std::vector<std::string> subdirectories;
    std::shared_ptr<const DirectoryBase> base;  // they are opened from
    std::size_t next = 0;
};

// Reports the directory (opened from `base`) and its qualifying files;
// returns it with the names of the subdirectories to walk, in listing order.
PendingDirectory walkEntries(const WalkSettings& walk, std::string path,
                             const std::shared_ptr<const DirectoryBase>& base)
{
    PendingDirectory pending{std::move(path), {}, base};
    const std::string& directory = pending.path;
    std::vector<std::string>& subdirectories = pending.subdirectories;
    walk.sink.searchStatus(std::make_unique<std::string>(directory));

    // Sizes and times are asked for only for the files that are reported.
    const std::unique_ptr<platform::OpenDirectory> opened = base->open(directory);
    platform::OpenDirectory& listing = *opened;
    std::vector<platform::DirEntry> entries;
    if (!listing.list(entries, platform::ListingDetail::Kinds)) {
        // Removed meanwhile or not readable: passed over, and told.
        if (!aborted(walk.abortFlag))
            walk.sink.searchUnlisted(directory, listing.error());
        return pending;
    }
    pending.base = DirectoryBase::forSubdirectories(base, directory, listing);

    bool directoryReported = false;
    SpillToSink spill(walk.sink, directory, directoryReported);
    const bool streams = walk.sink.takesHitsAsFound();
    for (platform::DirEntry& entry : entries) {
        if (aborted(walk.abortFlag))
            break;
        if (entry.isDirectory) {
            // A whole-computer search has every mount as a root of its own.
            const bool otherRoot = walk.request.wholeComputer() && entry.isOtherDevice;
            if (walk.request.includeSubdirectories() && !otherRoot)
                subdirectories.push_back(std::move(entry.name));
            continue;
        }
        if (!walk.request.matchesFileName(entry.name))
            continue;

        std::unique_ptr<FoundFile> record = FoundFile::createFileRow(directory, entry.name);
        record->setHitBudget(walk.request.hitBudget());
        if (streams)
            record->setHitSpill(&spill);
        walk.sink.searchStatus(std::make_unique<std::string>(record->fullPath()));
        const ListedFileSearch search =
            searchListedFile(walk.request, listing.descriptor(), entry.name.c_str(), entry, *record, walk.abortFlag);
        record->setHitSpill(nullptr);
        if (search.listed == 0)
            continue;
        if (!directoryReported) {
            walk.sink.searchFile(FoundFile::createDirectoryRow(directory));
            directoryReported = true;
        }
        if (search.detailsKnown) {
            const int dateFormat =
                walk.dateFormat != nullptr ? walk.dateFormat->load(std::memory_order_relaxed) : 0;
            record->setDates(entry.lastWrite, entry.lastAccess, entry.creation, dateFormat);
            record->setSize(static_cast<std::int64_t>(entry.size));
        }
        walk.sink.searchFile(std::move(record));
    }
    return pending;
}

} // namespace

int walkDirectory(const SearchRequest& request, const std::string& directory, SearchNotificationSink& sink,
                  const std::atomic<int>* abortFlag, const std::atomic<int>* dateFormat)
{
    const WalkSettings walk{request, sink, abortFlag, dateFormat};
    // Depth first in listing order, as a recursion would go, but on a stack
    // of our own: trees thousands of levels deep exist.
    std::vector<PendingDirectory> stack;
    stack.push_back(walkEntries(walk, directory, DirectoryBase::start()));
    while (!stack.empty()) {
        PendingDirectory& top = stack.back();
        if (aborted(abortFlag) || top.next == top.subdirectories.size()) {
            stack.pop_back();
            continue;
        }
        std::string child = platform::joinPath(top.path, top.subdirectories[top.next++]);
        PendingDirectory below = walkEntries(walk, std::move(child), top.base);
        stack.push_back(std::move(below));
    }
    return 1;
}

} // namespace quorliner
