#include "search/ListedFile.h"

#include <cstdint>
#include <utility>

#include "platform/FileDescriptor.h"
#include "search/FoundFile.h"
#include "search/SearchRequest.h"

namespace quorliner {

ListedFileSearch searchListedFile(const SearchRequest& request, int directory, const char* path,
                                  platform::DirEntry& entry, FoundFile& record, const std::atomic<int>* abortFlag,
                                  const FileSplit& split)
{
    ListedFileSearch search;
    if (request.searchTextLength() == 0) {
        // Nothing is read; a file gone since the listing is left out, as
        // it would have been had the listing looked at it a moment later.
        search.detailsKnown = platform::completeDetailsAt(directory, path, entry);
        search.listed = search.detailsKnown ? 1 : 0;
        return search;
    }
    platform::FileDescriptor file(platform::openFileAt(directory, path));
    platform::OpenedFileStatus status;
    const bool regular = file.get() >= 0 && platform::openedFileDetails(file.get(), entry, status);
    const auto size = static_cast<std::int64_t>(status.size);
    if (regular && split.from > 0 && size >= split.from) {
        search.parts =
            std::make_unique<FileParts>(request.matcher(), std::move(file), size, status.sparse, split.partSize,
                                        record.hitBudget(), split.streaming, split.mostKept);
        search.detailsKnown = true;
        return search;
    }
    // What is not a regular file (any more) is unreadable, as is a file
    // that cannot be opened.
    search.listed = request.searchOpenedFile(record, regular ? file.get() : -1, size, status.sparse, abortFlag);
    if (search.listed != 0)
        search.detailsKnown = regular || platform::completeDetailsAt(directory, path, entry);
    return search;
}

} // namespace quorliner
