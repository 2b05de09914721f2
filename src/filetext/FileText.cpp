#include "filetext/FileText.h"

#include "highlight/CommentScan.h"
#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorliner {

namespace {

using platform::FileDescriptor;

// Reads up to `count` bytes, fewer only at the end of the file; -1 on a
// read error.
std::int64_t readFully(int fd, char* into, std::int64_t count)
{
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, into + done, static_cast<std::size_t>(count - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

FileTextResult failed()
{
    return FileTextResult{};
}

} // namespace

FileTextResult readFileText(const FileTextRequest& request, const LoadProgress& progress,
                            const std::atomic<bool>& abort)
{
    // O_NONBLOCK: a FIFO put in the file's place would block the open until
    // a writer came, and closing the window waits for this read. Reads of a
    // regular file ignore the flag.
    const FileDescriptor file(::open(request.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return failed();

    const std::int64_t size = status.st_size;
    FileTextResult result;
    // Not zeroed: every byte up to the length is read into it, and for a
    // large file clearing it first would cost a second pass over memory.
    result.text = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size) + 2);
    const std::int64_t chunk = size / kLoadChunkCount + 1;
    std::int64_t done = 0;
    while (done < size) {
        if (abort.load(std::memory_order_relaxed)) {
            result.status = FileTextResult::Status::Aborted;
            result.text.reset();
            return result;
        }
        if (progress)
            progress(static_cast<unsigned>(static_cast<std::uint64_t>(done) * 100 / static_cast<std::uint64_t>(size)));
        const std::int64_t want = std::min(chunk, size - done);
        const std::int64_t got = readFully(file.get(), result.text.get() + done, want);
        if (got < 0)
            return failed();
        done += got;
        if (got < want)
            break; // the file shrank since its size was taken
    }
    result.text[static_cast<std::size_t>(done)] = 0;
    result.text[static_cast<std::size_t>(done) + 1] = 0;
    result.length = done;

    if (request.buildIndex)
        result.index = buildLineIndex(result.text.get(), result.length, request.knownLineCount);
    if (request.commentSet != nullptr && !abort.load(std::memory_order_relaxed))
        result.commentRanges = ComputeCommentRanges(*request.commentSet, result.text.get(), result.length);
    result.status = abort.load(std::memory_order_relaxed) ? FileTextResult::Status::Aborted
                                                           : FileTextResult::Status::Loaded;
    return result;
}

BackgroundFileText::BackgroundFileText(FileTextRequest request, LoadProgress progress, Done done)
{
    m_thread = std::thread([this, request = std::move(request), progress = std::move(progress),
                            done = std::move(done)] {
        auto result = std::make_unique<FileTextResult>(readFileText(request, progress, m_abort));
        if (done)
            done(std::move(result));
    });
}

BackgroundFileText::~BackgroundFileText()
{
    abort();
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace quorliner
