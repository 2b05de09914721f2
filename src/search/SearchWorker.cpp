#include "search/SearchWorker.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/Clock.h"
#include "platform/Descriptors.h"
#include "platform/Processors.h"
#include "platform/ThreadPriority.h"
#include "search/DirectoryWalk.h"
#include "search/EngineTexts.h"
#include "search/FoundFile.h"
#include "search/HitBudget.h"
#include "search/ParallelWalk.h"
#include "search/SearchRequest.h"

namespace quorliner {
namespace {

// Beyond this many threads a search of a tree in the page cache gets no
// faster: listing, opening and the one thread that reports set the pace.
constexpr int kMostUsefulThreads = 16;

// A thread of the pool holds two descriptors at most at a time: a file it
// reads or a directory it lists, and a large file whose parts it handed to
// the others. Beside the pool the walk keeps some: its own listing and
// file, the ancestors that very deep directories are opened from, and what
// the program opens meanwhile.
constexpr int kDescriptorsPerThread = 2;
constexpr int kDescriptorsBesideThePool = 16;
// Directories with deep paths kept open for their files, at most.
constexpr int kMostHeldDirectories = 32;

// As many of `settings.threads` as the descriptors left take: a low limit
// makes the pool smaller, down to the one thread that needs the fewest, so
// that a search that works on one thread works on every setting. Half of
// what is left beyond goes to directories kept open.
void fitDescriptors(ParallelWalkSettings& settings)
{
    const int left = platform::descriptorsLeft() - kDescriptorsBesideThePool;
    settings.threads = std::clamp(left / kDescriptorsPerThread, 1, settings.threads);
    settings.heldDirectories =
        std::clamp((left - kDescriptorsPerThread * settings.threads) / 2, 0, kMostHeldDirectories);
}

// Passes every notification of a walk on, and keeps what the final status
// text says of the directories that could not be listed: the status shows
// only the latest text, so one that named such a directory on its own would
// be gone at once.
class UnlistedCount final : public SearchNotificationSink {
public:
    explicit UnlistedCount(SearchNotificationSink& sink) : m_sink(sink) {}

    void searchStatus(std::unique_ptr<std::string> text) override { m_sink.searchStatus(std::move(text)); }
    void searchFile(std::unique_ptr<FoundFile> record) override { m_sink.searchFile(std::move(record)); }
    void searchDone() override { m_sink.searchDone(); }
    void searchUnlisted(const std::string& directory, int error) override
    {
        if (m_count++ == 0)
            m_first = directory;
        m_sink.searchUnlisted(directory, error);
    }
    void searchFailed(const std::string& text) override { m_sink.searchFailed(text); }
    bool takesHitsAsFound() const override { return m_sink.takesHitsAsFound(); }
    void searchHits(const FoundFile& file) override { m_sink.searchHits(file); }

    // Their number and the first of them, after the final status text;
    // nothing when every directory was listed.
    std::string summary() const
    {
        if (m_count == 0)
            return {};
        return enginetext::lookup(enginetext::kUnreadableDirectories) + std::to_string(m_count) + " (" + m_first + ")";
    }

private:
    SearchNotificationSink& m_sink;
    std::uint64_t m_count = 0;
    std::string m_first;
};

} // namespace

SearchNotificationSink::~SearchNotificationSink() = default;

void SearchNotificationSink::searchUnlisted(const std::string&, int) {}

void SearchNotificationSink::searchFailed(const std::string&) {}

bool SearchNotificationSink::takesHitsAsFound() const
{
    return false;
}

void SearchNotificationSink::searchHits(const FoundFile&) {}

std::string finishedStatusText(std::uint64_t milliseconds)
{
    // 123 tenths read 12.3, 7 read .7: no leading zero.
    const std::uint64_t tenths = milliseconds / 100;
    return enginetext::lookup(enginetext::kFinished) + (tenths >= 10 ? std::to_string(tenths / 10) : std::string()) + "."
           + std::to_string(tenths % 10) + "s )";
}

SearchWorker::~SearchWorker()
{
    if (m_thread.joinable()) {
        m_context.abortFlag.store(1);
        m_thread.join();
    }
}

int SearchWorker::defaultThreadCount()
{
    return std::min(platform::availableProcessors(), kMostUsefulThreads);
}

void SearchWorker::start(SearchRequest& request, SearchNotificationSink& sink, int priority,
                         const std::atomic<int>* dateFormat, int threads)
{
    if (m_started.exchange(true))
        return;
    m_context.request = &request;
    m_context.abortFlag.store(0);
    m_context.sink = &sink;
    m_context.dateFormat = dateFormat;
    // `Priority` 0 … 4 stands for the thread priorities -2 … 2; a
    // hand-edited value outside takes the nearest end.
    const int threadPriority = std::clamp(priority, 0, 4) - 2;
    const int poolThreads = threads > 0 ? threads : defaultThreadCount();
    // Hits past the budget stop the search as an abort would; the worker
    // then ends it on its own.
    request.setHitBudget(std::make_shared<HitBudget>(HitBudget::defaultLimit(), &m_context.abortFlag));
    try {
        m_thread = std::thread([this, threadPriority, poolThreads] { run(threadPriority, poolThreads); });
    } catch (...) {
        // No thread, so no end will ever come: a worker that never started
        // lets `stopSearch` and the destructor return at once instead of
        // waiting for it forever.
        m_started.store(false);
        request.setHitBudget(nullptr);
        throw;
    }
}

void SearchWorker::run(int threadPriority, int threads)
{
    platform::setCurrentThreadPriority(threadPriority);
    SearchRequest& request = *m_context.request;
    SearchNotificationSink& sink = *m_context.sink;
    UnlistedCount walkSink(sink);

    const std::uint64_t t0 = platform::tickCount();
    bool outOfMemory = false;
    try {
        ParallelWalkSettings settings;
        settings.threads = threads;
        settings.threadPriority = threadPriority;
        if (threads > 1)
            fitDescriptors(settings);
        if (settings.threads <= 1) {
            while (m_context.abortFlag.load() == 0) {
                const std::string* directory = request.nextDirectory();
                if (directory == nullptr)
                    break;
                walkDirectory(request, *directory, walkSink, &m_context.abortFlag, m_context.dateFormat);
            }
        } else {
            // The pool walks every start directory in one go, so that it
            // never runs dry between them.
            std::vector<std::string> directories;
            while (const std::string* directory = request.nextDirectory())
                directories.push_back(*directory);
            walkInParallel(request, directories, walkSink, &m_context.abortFlag, m_context.dateFormat, settings);
        }
    } catch (const std::bad_alloc&) {
        // A failed allocation ends this search, not the program: what the
        // walk held is freed by now, and the search ends as searches do.
        outOfMemory = true;
    }
    const std::uint64_t t1 = platform::tickCount();
    const std::shared_ptr<HitBudget> budget = request.hitBudget();
    budget->forgetStop();
    request.setHitBudget(nullptr);
    const bool overBudget = budget->exceeded();

    try {
        auto text = std::make_unique<std::string>();
        if (m_context.abortFlag.load() != 0 && !overBudget) {
            *text = enginetext::lookup(enginetext::kAborted);
        } else {
            if (overBudget)
                *text = enginetext::lookup(enginetext::kOverBudget);
            else if (outOfMemory)
                *text = enginetext::lookup(enginetext::kOutOfMemory);
            else
                *text = finishedStatusText(t1 - t0);
            m_doneDelivered.store(true);
            if (overBudget || outOfMemory)
                sink.searchFailed(*text);
            sink.searchDone();
        }
        *text += walkSink.summary();
        sink.searchStatus(std::move(text));
    } catch (const std::bad_alloc&) {
        // Not even the end could be told; `stopSearch` still ends it.
    }

    {
        const std::lock_guard<std::mutex> lock(m_endMutex);
        m_ended.store(true);
    }
    m_endSignal.notify_all();
}

bool SearchWorker::waitForEnd(std::chrono::milliseconds wait)
{
    if (!m_started.load())
        return true;
    std::unique_lock<std::mutex> lock(m_endMutex);
    return m_endSignal.wait_for(lock, wait, [this] { return m_ended.load(); });
}

void SearchWorker::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

int SearchWorker::stopSearch()
{
    if (!m_started.load())
        return 0;
    if (!waitForEnd(std::chrono::milliseconds(1))) {
        m_context.abortFlag.store(1);
        std::unique_lock<std::mutex> lock(m_endMutex);
        m_endSignal.wait(lock, [this] { return m_ended.load(); });
    }
    join();
    // The done of an aborted search is delivered here, once, also when the
    // flag was set by someone else and the worker has ended meanwhile.
    if (m_doneDelivered.exchange(true))
        return 0;
    m_context.sink->searchDone();
    return 1;
}

} // namespace quorliner
