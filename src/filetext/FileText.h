#pragma once

// Reading a selected file for the file view, off the window thread: the
// bytes exactly as stored, in about 20 chunks so that a progress display
// moves, followed by the line index and the block-comment pre-pass, which
// for a large file take as long as the reading. Nothing here touches a
// window or a `FoundFile`: the request carries copies of what the reader
// needs and the result is handed over whole.

#include "common/CommentRange.h"
#include "filetext/LineIndex.h"
#include "highlight/HighlightSet.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorliner {

inline constexpr int kLoadChunkCount = 20;

struct FileTextRequest {
    std::string path;
    // Counted by the search; the reader counts itself when it is absent.
    std::optional<std::int64_t> knownLineCount;
    bool buildIndex = true;
    // The rule set whose block comments are still to be found; null when
    // there is none, highlighting is off or the ranges exist already.
    const HighlightSet* commentSet = nullptr;
};

struct FileTextResult {
    enum class Status { Loaded, Failed, Aborted };

    Status status = Status::Failed;
    // The file's bytes, not NUL-terminated for the view, in a buffer of
    // `length` + 2 bytes (the two extra bytes are 0).
    std::unique_ptr<char[]> text;
    // The bytes read: the size at opening unless the file shrank since.
    std::int64_t length = 0;
    std::optional<LineIndex> index;
    std::optional<std::vector<CommentRange>> commentRanges;
};

// Percentage read before each chunk (bytes read × 100 / size).
using LoadProgress = std::function<void(unsigned percent)>;

// Opens and reads the file in chunks of size / 20 + 1 bytes, asking
// `abort` between chunks. An empty file is an empty text without a read.
// A file that cannot be opened or read fails.
FileTextResult readFileText(const FileTextRequest& request, const LoadProgress& progress,
                            const std::atomic<bool>& abort);

// One `readFileText` on a thread of its own. The callbacks run on that
// thread; `done` is its last act. Destroying the object aborts the read
// and waits for the thread, which ends after its current chunk.
class BackgroundFileText {
public:
    using Done = std::function<void(std::unique_ptr<FileTextResult>)>;

    BackgroundFileText(FileTextRequest request, LoadProgress progress, Done done);
    ~BackgroundFileText();
    BackgroundFileText(const BackgroundFileText&) = delete;
    BackgroundFileText& operator=(const BackgroundFileText&) = delete;

    // Asks the thread to stop after its current chunk; does not wait.
    void abort() { m_abort.store(true, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_abort{false};
    std::thread m_thread;
};

} // namespace quorliner
