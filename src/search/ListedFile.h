#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/DirectoryListing.h"
#include "search/FileParts.h"

namespace quorliner {

class FoundFile;
class SearchRequest;

// How the search of one listed file went.
struct ListedFileSearch {
    int listed = 0;             // what `searchFile` returns: 0 drops the file
    bool detailsKnown = false;  // the entry's size and times are filled in
    // Set instead of a search when the file is large enough to be searched
    // in parts; `listed` then comes from the parts' `finish`.
    std::unique_ptr<FileParts> parts;
};

// When a file is searched in parts: from which size on (0: never), and in
// parts of how many bytes (a multiple of the chunk size).
struct FileSplit {
    std::int64_t from = 0;
    std::int64_t partSize = FileParts::kPartSize;
    bool streaming = false;  // the parts keep few hits (see `FileParts`)
    std::int64_t mostKept = FileParts::kMostKept;  // by the parts, when streaming
};

// Searches a listed file, as the walk does for every file whose name
// matches: `path` from the directory open as `directory` (see
// `platform::openFileAt`). Size and times are filled in when they can
// still be found, from the open file before it is read where there is one.
// A regular file of at least `split.from` bytes is opened and handed back
// as parts, not searched.
ListedFileSearch searchListedFile(const SearchRequest& request, int directory, const char* path,
                                  platform::DirEntry& entry, FoundFile& record, const std::atomic<int>* abortFlag,
                                  const FileSplit& split = {});

} // namespace quorliner
