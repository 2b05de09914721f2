#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quorliner {

class FoundFile;
class SearchRequest;

// Where a search reports. Every payload changes hands: the receiver owns it.
//
// `searchStatus` and `searchFile` are called on the worker thread, in the
// order of the walk. `searchDone` is called once per search: on the worker
// thread after a complete walk (before the final status text), or, when the
// search was aborted, by `stopSearch` on the thread that called it, after the
// worker has ended (that call stands for a synchronous send and must be
// handled at once). A window posts the worker's calls to its own queue, so it
// handles the done of an aborted search before the "Search aborted !" text.
class SearchNotificationSink {
public:
    virtual ~SearchNotificationSink();
    virtual void searchStatus(std::unique_ptr<std::string> text) = 0;
    virtual void searchFile(std::unique_ptr<FoundFile> record) = 0;
    virtual void searchDone() = 0;
    // A directory of the walk that could not be listed (`error`: an errno
    // value), told after its status text; the walk passes over it. Nothing
    // by default.
    virtual void searchUnlisted(const std::string& directory, int error);
    // The search stopped on its own before its end (`text` says why, in the
    // current language, and is also its final status text): told on the
    // worker thread just before its `searchDone`. Nothing by default.
    virtual void searchFailed(const std::string& text);

    // Whether the hits of a file are to be handed on while it is searched
    // (`searchHits`), so that a file with millions of them needs no memory
    // for them. False by default: a window keeps every hit anyway. A file
    // searched in parts then keeps few hits in each (see `FileParts`).
    virtual bool takesHitsAsFound() const;
    // Hits of the file being searched, in file order: `file` holds those
    // found since the last call, and drops them afterwards; its record
    // follows with the rest. Its status text and directory row came
    // before. Called on the thread the walk reports from, or on a thread of
    // its pool while the walk waits for that file; never two at once.
    virtual void searchHits(const FoundFile& file);
};

// What the worker thread shares with its owner.
struct SearchWorkerContext {
    SearchRequest* request = nullptr;  // prepared; owned by the caller
    std::atomic<int> abortFlag{0};     // set to 1 to stop the search
    SearchNotificationSink* sink = nullptr;
    const std::atomic<int>* dateFormat = nullptr;  // null: format 0
};

// One search on a thread of its own. Not started → running → ended; there is
// no restart. The request and the sink must outlive the worker's run:
// `stopSearch` (or the destructor) waits for it.
class SearchWorker {
public:
    SearchWorker() = default;
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;
    // Stops a running search (abort flag, wait) without any notification.
    ~SearchWorker();

    // Starts the search at the thread priority of the `Priority` setting
    // (0 lowest … 4 highest; values outside are taken as the nearest end).
    // The worker reports from its own thread; with more than one thread,
    // a pool of that many threads reads and matches behind it (0: as many
    // as `defaultThreadCount`). A worker starts once; later calls are
    // ignored.
    //
    // A search also ends on its own, as a complete one does but with the
    // sink's `searchFailed` before its done and that text as its last: when
    // the hits kept by every search pass the memory budget (`HitBudget`),
    // and when an allocation fails. What it found until then stays
    // delivered.
    void start(SearchRequest& request, SearchNotificationSink& sink, int priority,
               const std::atomic<int>* dateFormat = nullptr, int threads = 0);

    // The threads a search reads and matches with when not told: one per
    // processor it may run on, up to where more stop helping.
    static int defaultThreadCount();

    // Waits 1 ms for the worker; when it has ended, returns 0. Otherwise sets
    // the abort flag, waits without limit for the worker to end, calls the
    // sink's `searchDone` on this thread and returns 1. Safe in every state
    // (a worker never started returns 0). A search that ended because the
    // abort flag was set by someone else (a signal handler) has had no done
    // yet: it gets it here too, and the call returns 1. So every started
    // search gets exactly one `searchDone` once `stopSearch` has run.
    int stopSearch();

    // Waits up to `wait` for the worker's end; true when it has ended (or
    // never started).
    bool waitForEnd(std::chrono::milliseconds wait);
    bool hasEnded() const { return m_ended.load(); }

    SearchWorkerContext& context() { return m_context; }
    const SearchWorkerContext& context() const { return m_context; }

private:
    void run(int threadPriority, int threads);
    void join();

    SearchWorkerContext m_context;
    std::thread m_thread;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_ended{false};
    // Set once `searchDone` has been delivered, by the worker or by
    // `stopSearch`.
    std::atomic<bool> m_doneDelivered{false};
    std::mutex m_endMutex;
    std::condition_variable m_endSignal;
};

// The final status text of a search that ran `milliseconds`: "Search
// finished ! (12.3s )", tenths truncated, no leading zero (".9s").
std::string finishedStatusText(std::uint64_t milliseconds);

} // namespace quorliner
