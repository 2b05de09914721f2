#pragma once

// Opening a selected file for the file view, off the window thread. The
// bytes are mapped from the page cache (copied in large blocks where the
// file cannot be mapped) and handed over at once, so the view shows its
// first screen before anything else is done; the line index and the
// block-comment pre-pass (on a second thread) then walk the text in about
// 20 steps, each handed
// over as it is done so that the progress display moves and the view
// extends its scroll range and colours. Nothing here touches a window or a
// `FoundFile`: the request carries copies of what the reader needs and
// every step is handed over whole.

#include "common/CommentRange.h"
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

namespace platform {
class MappedFile;
}

inline constexpr int kLoadChunkCount = 20;

// A file's bytes as read: `length` of them followed by two zero bytes.
// Mapped bytes stay in the page cache, out of the process's private memory;
// a file that shrinks while mapped reads as zeros past its new end.
class FileBytes {
public:
    FileBytes();
    explicit FileBytes(std::unique_ptr<platform::MappedFile> mapping);
    FileBytes(std::unique_ptr<char[]> copy, std::int64_t length);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    const char* data() const { return m_data; }
    std::int64_t length() const { return m_length; }
    bool mapped() const { return m_mapping != nullptr; }

private:
    std::unique_ptr<platform::MappedFile> m_mapping;
    std::unique_ptr<char[]> m_copy;
    const char* m_data;
    std::int64_t m_length = 0;
};

struct FileTextRequest {
    std::string path;
    // Counted by the search; the reader counts itself when it is absent.
    std::optional<std::int64_t> knownLineCount;
    bool buildIndex = true;
    // The rule set whose block comments are still to be found; null when
    // there is none, highlighting is off or the ranges exist already.
    const HighlightSet* commentSet = nullptr;
    // Read a copy even where the file could be mapped.
    bool copy = false;
    // The bytes of a text already shown, walked instead of the file's (for
    // the comments of a text loaded without them); no step hands them back.
    std::shared_ptr<const FileBytes> bytes;
};

// What one step found, handed over as it is done. The first step carries
// the bytes (unless the request brought them) and nothing found yet.
struct FileTextStep {
    std::shared_ptr<const FileBytes> bytes;
    // Bytes walked × 100 / size, before the rest is walked.
    unsigned percent = 0;
    // Index entries found in this step, in order (the first step of an
    // index gives entry 0).
    std::vector<std::int64_t> starts;
    // The line count so far (the known count, or the breaks found).
    std::int64_t lineCount = 0;
    // Comments closed in this step, and how far the pass has come: below
    // `commentsUpTo` every comment is known; `openComment` is where one
    // still open there began, or -1.
    std::vector<CommentRange> comments;
    std::int64_t commentsUpTo = 0;
    std::int64_t openComment = -1;
};

struct FileTextResult {
    enum class Status { Loaded, Failed, Aborted };

    Status status = Status::Failed;
    // The last step: for a loaded text the index and the comments are
    // complete with it.
    FileTextStep last;
};

using StepHandler = std::function<void(std::unique_ptr<FileTextStep>)>;

// Opens and maps the file (or reads a copy in large blocks), hands over the
// bytes, then walks them in steps of size / 20 + 1 bytes, asking `abort`
// between steps. An empty file is an empty text. A file that cannot be
// opened or read fails before any step.
FileTextResult readFileText(const FileTextRequest& request, const StepHandler& step, const std::atomic<bool>& abort);

// One `readFileText` on a thread of its own. The callbacks run on that
// thread; `done` is its last act. Destroying the object aborts the walk
// and waits for the thread, which ends after its current step.
class BackgroundFileText {
public:
    using Done = std::function<void(std::unique_ptr<FileTextResult>)>;

    BackgroundFileText(FileTextRequest request, StepHandler step, Done done);
    ~BackgroundFileText();
    BackgroundFileText(const BackgroundFileText&) = delete;
    BackgroundFileText& operator=(const BackgroundFileText&) = delete;

    // Asks the thread to stop after its current step; does not wait.
    void abort() { m_abort.store(true, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_abort{false};
    std::thread m_thread;
};

} // namespace quorliner
