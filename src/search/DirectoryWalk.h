#pragma once

#include <atomic>
#include <string>

namespace quorliner {

class SearchRequest;
class SearchNotificationSink;

// Walks `directory` (with or without a trailing separator) and its
// subdirectories when the request includes them: every regular file whose
// name matches a pattern is searched, and every file that qualifies is
// reported, preceded by its directory's row before the directory's first
// qualifying file. Within a directory all files come before anything from
// its subdirectories, which follow depth first in listing order.
//
// Status texts go to the sink for every directory and every matching file.
// The abort flag (may be null) is polled before every entry and every
// subdirectory. The date format (may be null: format 0) is read when a
// file's dates are formatted. The walk keeps its own stack, so any depth is
// fine. Returns 1.
int walkDirectory(const SearchRequest& request, const std::string& directory, SearchNotificationSink& sink,
                  const std::atomic<int>* abortFlag, const std::atomic<int>* dateFormat = nullptr);

} // namespace quorliner
