#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "search/ListedFile.h"

namespace quorliner {

class SearchRequest;
class SearchNotificationSink;

// How much waits for the walk's thread to report it.
struct WalkWindow {
    // Files and directory steps, at most (0: enough to keep the pool busy).
    std::size_t files = 0;
    // Hits that files searched but not yet reported hold before the walk
    // adds more files: a window of files with many hits would hold
    // megabytes.
    int hits = 16384;
    // How long the walk waits for a directory that a thread lists ahead
    // before it lists the directory itself (a thread that has to wait for a
    // processor can take milliseconds).
    std::chrono::microseconds listingPatience{100};
};

struct ParallelWalkSettings {
    int threads = 2;         // threads that list directories and read and match files
    int threadPriority = 0;  // -2 … 2, for every one of them
    // Files this large are searched in parts by several threads at once.
    FileSplit split{FileParts::kSplitFrom, FileParts::kPartSize};
    WalkWindow window;
    // Directories kept open for their files while these wait, where their
    // paths are long, at most (each holds a descriptor).
    int heldDirectories = 32;
};

// Walks the start directories one after the other as `walkDirectory` walks
// each, and reports exactly what it reports, in the same order, from the
// calling thread alone. Behind it a pool of threads lists directories ahead
// of the walk, reads and matches files, and searches very large files in
// parts. Only a bounded window of files (and of directories listed ahead)
// waits for its turn, so memory does not grow with the tree.
//
// Once the abort flag is set, nothing more is reported; every thread of the
// pool has ended when this returns.
void walkInParallel(const SearchRequest& request, const std::vector<std::string>& directories,
                    SearchNotificationSink& sink, const std::atomic<int>* abortFlag,
                    const std::atomic<int>* dateFormat, const ParallelWalkSettings& settings);

} // namespace quorliner
