#include "filetext/FileText.h"

#include "filetext/LineIndex.h"
#include "highlight/CommentScan.h"
#include "platform/FileDescriptor.h"
#include "platform/MappedFile.h"

#include <algorithm>
#include <cerrno>
#include <future>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorliner {

namespace {

using platform::FileDescriptor;

// A copy is read in blocks this large: few calls, and an abort is noticed
// soon.
constexpr std::int64_t kCopyBlock = 8 << 20;

constexpr char kNoBytes[2] = {0, 0};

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

// The file's bytes in private memory, for a file that cannot be mapped.
std::shared_ptr<const FileBytes> readCopy(int fd, std::int64_t size, const std::atomic<bool>& abort)
{
    // Not zeroed: every byte up to the length is read into it, and for a
    // large file clearing it first would cost a second pass over memory.
    auto copy = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size) + 2);
    std::int64_t done = 0;
    while (done < size && !abort.load(std::memory_order_relaxed)) {
        const std::int64_t want = std::min(kCopyBlock, size - done);
        const std::int64_t got = readFully(fd, copy.get() + done, want);
        if (got < 0)
            return nullptr;
        done += got;
        if (got < want)
            break; // the file shrank since its size was taken
    }
    copy[static_cast<std::size_t>(done)] = 0;
    copy[static_cast<std::size_t>(done) + 1] = 0;
    return std::make_shared<const FileBytes>(std::move(copy), done);
}

// Opens the file and makes its bytes available; null when it cannot be
// opened or read.
std::shared_ptr<const FileBytes> openBytes(const FileTextRequest& request, const std::atomic<bool>& abort)
{
    // O_NONBLOCK: a FIFO put in the file's place would block the open until
    // a writer came, and closing the window waits for this thread. Reads of
    // a regular file ignore the flag.
    const FileDescriptor file(::open(request.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    const std::int64_t size = status.st_size;
    if (size == 0)
        return std::make_shared<const FileBytes>();
    if (!request.copy) {
        if (auto mapping = platform::MappedFile::map(file.get(), size))
            return std::make_shared<const FileBytes>(std::move(mapping));
    }
    return readCopy(file.get(), size, abort);
}

} // namespace

FileBytes::FileBytes() : m_data(kNoBytes) {}

FileBytes::FileBytes(std::unique_ptr<platform::MappedFile> mapping)
    : m_mapping(std::move(mapping)), m_data(m_mapping->data()), m_length(m_mapping->length())
{
}

FileBytes::FileBytes(std::unique_ptr<char[]> copy, std::int64_t length)
    : m_copy(std::move(copy)), m_data(m_copy.get()), m_length(length)
{
}

FileBytes::~FileBytes() = default;

FileTextResult readFileText(const FileTextRequest& request, const StepHandler& step, const std::atomic<bool>& abort)
{
    FileTextResult result;
    std::shared_ptr<const FileBytes> bytes = request.bytes ? request.bytes : openBytes(request, abort);
    if (!bytes)
        return result;
    if (abort.load(std::memory_order_relaxed)) {
        result.status = FileTextResult::Status::Aborted;
        return result;
    }

    const char* text = bytes->data();
    const std::int64_t length = bytes->length();
    std::optional<LineIndexer> index;
    if (request.buildIndex)
        index.emplace(text, length, request.knownLineCount);
    std::optional<CommentScanner> comments;
    if (request.commentSet != nullptr)
        comments.emplace(*request.commentSet, text, length);

    auto pending = std::make_unique<FileTextStep>();
    // The walk keeps its own hold on the bytes: the view may let go first.
    if (!request.bytes)
        pending->bytes = bytes;
    // An empty file is shown without a step: there is nothing to walk.
    const std::int64_t chunk = length / kLoadChunkCount + 1;
    for (std::int64_t done = 0; done < length && (index || comments); done = std::min(done + chunk, length)) {
        if (abort.load(std::memory_order_relaxed)) {
            result.status = FileTextResult::Status::Aborted;
            return result;
        }
        pending->percent = static_cast<unsigned>(static_cast<std::uint64_t>(done) * 100 / static_cast<std::uint64_t>(length));
        if (step)
            step(std::move(pending));
        pending = std::make_unique<FileTextStep>();
        // The comment pass walks the same bytes on a thread of its own
        // meanwhile; each pass fills its own part of the step.
        std::future<void> commentStep;
        if (comments && index) {
            try {
                commentStep = std::async(std::launch::async, [&comments, &pending, until = done + chunk] {
                    comments->scan(until, pending->comments);
                });
            } catch (const std::system_error&) {
                // No thread to be had: one pass after the other.
            }
        }
        if (comments && !commentStep.valid())
            comments->scan(done + chunk, pending->comments);
        if (index) {
            index->scan(done + chunk, pending->starts);
            pending->lineCount = index->lineCount();
        }
        if (commentStep.valid())
            commentStep.get();
        if (comments) {
            pending->commentsUpTo = comments->position();
            pending->openComment = comments->openComment();
        }
    }
    if (index && !index->done())
        index->scan(length, pending->starts);
    if (index)
        pending->lineCount = index->lineCount();
    if (comments) {
        pending->commentsUpTo = comments->position();
        pending->openComment = -1;
    }
    result.status = abort.load(std::memory_order_relaxed) ? FileTextResult::Status::Aborted
                                                           : FileTextResult::Status::Loaded;
    result.last = std::move(*pending);
    return result;
}

BackgroundFileText::BackgroundFileText(FileTextRequest request, StepHandler step, Done done)
{
    m_thread = std::thread([this, request = std::move(request), step = std::move(step), done = std::move(done)] {
        auto result = std::make_unique<FileTextResult>(readFileText(request, step, m_abort));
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
