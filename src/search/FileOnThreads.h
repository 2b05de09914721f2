#pragma once

#include <atomic>
#include <cstdint>

#include "platform/FileDescriptor.h"

namespace quorliner {

class FoundFile;
class TextMatcher;

// Searches one large file in parts on `threads` threads, the calling one
// among them, which takes the parts in file order as they are searched: the
// hits, line numbers and line count of one search of the whole file go to
// `record`, through its spill when it has one, as they would from
// `TextMatcher::searchOpenedFile`; returns what that returns. Handing hits
// on as found (`streaming`), only parts not far ahead of those taken are
// searched, so memory does not grow with the file. Takes over the open
// file. Parts of `partSize` bytes (see `FileParts`).
int searchFileOnThreads(const TextMatcher& matcher, platform::FileDescriptor file, std::int64_t size, bool sparse,
                        FoundFile& record, const std::atomic<int>* abortFlag, int threads, bool streaming,
                        std::int64_t partSize);

} // namespace quorliner
