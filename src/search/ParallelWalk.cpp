#include "search/ParallelWalk.h"

#include <algorithm>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/DirectoryListing.h"
#include "platform/Paths.h"
#include "platform/ThreadPriority.h"
#include "search/DirectoryBase.h"
#include "search/DirectoryWalk.h"
#include "search/FileParts.h"
#include "search/FoundFile.h"
#include "search/HitBudget.h"
#include "search/ListedFile.h"
#include "search/SearchRequest.h"
#include "search/SearchWorker.h"

namespace quorliner {
namespace {

using platform::DirEntry;

bool aborted(const std::atomic<int>* abortFlag)
{
    return abortFlag != nullptr && abortFlag->load(std::memory_order_relaxed) != 0;
}

// Directories listed ahead of the walk, at most: each holds its listing
// until the walk gets there.
constexpr int kMaxListedAhead = 128;
// While fewer are listed ahead, a thread lists before it reads files: the
// walk can only go on where the directory it comes to has been listed.
constexpr int kListedAheadLow = 32;
// Files of a directory this many levels below its base are opened through
// the directory kept open (as many as `heldDirectories` allows): by their
// paths each open would look up every level.
constexpr int kLevelsByPath = 32;
// Directories whose files are in the window, at most.
constexpr int kMaxWindowDirectories = 512;
// Files in the window per thread of the pool: enough that the others go on
// while the thread that reads the next file to report waits for a processor.
constexpr std::size_t kWindowPerThread = 128;
// Files a thread takes at once while many wait.
constexpr std::size_t kClaimBatch = 8;
// How often a waiting thread looks at the abort flag, which is set without
// a signal.
constexpr std::chrono::milliseconds kAbortPoll(20);
// Looks for new work before a thread that ran dry sleeps. Each look gives
// the processor away once; a few dozen catch the work that comes at once,
// and more only keep the kernel's scheduler busy.
constexpr int kSpinRounds = 40;
// How long the walk looks for the file or listing it waits for before it
// sleeps.
constexpr std::chrono::microseconds kWalkSpin(100);

std::size_t windowCapacity(const ParallelWalkSettings& settings)
{
    if (settings.window.files > 0)
        return settings.window.files;
    return std::max<std::size_t>(64, kWindowPerThread * static_cast<std::size_t>(settings.threads));
}

void pauseBriefly()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// A directory of the walk. Its state is guarded by the walk's mutex; what the
// listing fills is written before the state becomes Listed and not changed
// after, apart from `files`, which the walk alone reads and clears.
struct DirectoryNode {
    DirectoryNode(std::string directoryPath, std::shared_ptr<const DirectoryBase> openedFrom)
        : path(std::move(directoryPath)), base(std::move(openedFrom))
    {
    }

    enum class State { Unlisted, Listing, Listed };

    std::string path;
    std::shared_ptr<const DirectoryBase> base;  // it is opened from
    State state = State::Unlisted;
    bool listedAhead = false;
    int listError = 0;  // why the directory could not be listed
    // Open while the files of the directory may still be read, where they
    // cannot be opened by their paths from the base (see `reachesFilesOf`)
    // or their paths are many levels long: closing a directory costs the
    // thread that does it, and every directory kept open while its files
    // wait uses up a descriptor.
    std::unique_ptr<platform::OpenDirectory> handle;
    bool handleCounted = false;  // among the held directories
    std::vector<DirEntry> files;  // whose names match, in listing order
    std::vector<std::shared_ptr<DirectoryNode>> children;  // to walk, in listing order
};

// What the listing of a directory found, put into its node once.
struct DirectoryListing {
    int error = 0;
    std::unique_ptr<platform::OpenDirectory> handle;
    bool handleCounted = false;  // among the held directories
    std::vector<DirEntry> files;
    std::vector<std::shared_ptr<DirectoryNode>> children;
};

// One step of what is reported, in the walk's order.
struct WalkItem {
    enum class Kind { DirectoryStart, File, DirectoryEnd };
    enum class State { Waiting, Searching, InParts };

    WalkItem(Kind itemKind, std::shared_ptr<DirectoryNode> node) : kind(itemKind), directory(std::move(node)) {}

    Kind kind;
    std::shared_ptr<DirectoryNode> directory;
    // Files only. The state is guarded by the walk's mutex; whoever moved
    // it to Searching or handed out the last part owns the rest of the item
    // until it sets `done`, which the walk reads without the lock.
    State state = State::Waiting;
    std::atomic<bool> done{false};
    DirEntry entry;
    bool statusReported = false;  // by the walk
    // Made by whoever searches the file, dates and size included, so that
    // the walk has less to do.
    std::unique_ptr<FoundFile> record;  // null once dropped
    int heldHits = 0;  // the record's, when it was done
    ListedFileSearch search;
    std::size_t partsHandedOut = 0;
    std::size_t partsSearched = 0;
    // Guarded by the walk's mutex. The searcher wants to hand hits on
    // before the file is done; the walk lets it once everything before the
    // file has been reported, with the file's status text and directory row.
    bool streamWanted = false;
    bool streamGranted = false;
    // The search may have been cut short by a stop (set before `done`).
    bool cut = false;
};

// A directory the walk is in, with the subdirectories it has yet to walk.
struct WalkFrame {
    std::shared_ptr<DirectoryNode> node;
    std::size_t next = 0;
};

// The calling thread walks the tree in order, puts the directories and files
// it meets into a window, and reports them from the front of the window as
// they are done. The pool reads and matches the files of the window, the
// parts of large ones, and lists the directories the walk will meet next.
class ParallelWalk {
public:
    ParallelWalk(const SearchRequest& request, SearchNotificationSink& sink, const std::atomic<int>* abortFlag,
                 const std::atomic<int>* dateFormat, const ParallelWalkSettings& settings,
                 const std::vector<std::string>& directories)
        : m_request(request)
        , m_sink(sink)
        , m_abortFlag(abortFlag)
        , m_dateFormat(dateFormat)
        , m_settings(settings)
        , m_capacity(windowCapacity(settings))
        , m_roots(directories)
        , m_streams(sink.takesHitsAsFound())
    {
    }

    void run()
    {
        std::vector<std::thread> pool;
        for (int i = 0; i < m_settings.threads; ++i) {
            try {
                pool.emplace_back([this] { work(); });
            } catch (const std::exception&) {
                break;  // fewer threads; the walk reads what nobody takes
            }
        }
        try {
            walk();
        } catch (const std::bad_alloc&) {
            fail(std::current_exception());
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_workChanged.notify_all();
        for (std::thread& thread : pool)
            thread.join();
        // A failed allocation on any thread ends the search there, and is
        // the caller's to handle once every thread has ended.
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    enum class Phase { NextRoot, Start, Listing, Files, End, NextChild };
    enum class Step { Went, Blocked, Finished };

    // Whether the hits kept have passed the budget, which then stopped the
    // search.
    bool overBudget() const
    {
        const std::shared_ptr<HitBudget>& budget = m_request.hitBudget();
        return budget != nullptr && budget->exceeded();
    }

    // Whether the search is to end: aborted, or failed on some thread.
    bool stopping() const { return aborted(m_abortFlag) || m_failed.load(std::memory_order_relaxed); }

    // Outside the lock. Every thread and the walk stop at their next look;
    // what a failed thread had claimed is never done, and nobody waits for
    // it any more.
    void fail(std::exception_ptr failure)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_failure)
                m_failure = std::move(failure);
        }
        m_failed.store(true);
        m_workChanged.notify_all();
        m_itemDone.notify_all();
    }

    // --- the walk, on the calling thread -----------------------------------

    void walk()
    {
        std::vector<WalkItem*> ready;
        std::unique_lock<std::mutex> lock(m_mutex);
        bool walked = false;
        while (!stopping()) {
            // The items at the front that are done stay where they are, out
            // of everyone else's way, until they have been reported.
            takeReady(ready);
            if (!ready.empty()) {
                lock.unlock();
                for (WalkItem* item : ready) {
                    // A file whose hits went out as found ends with its
                    // record, as on one thread.
                    if (stopping() && !item->streamGranted)
                        break;
                    report(*item);
                }
                lock.lock();
                dropFront(ready.size());
                continue;
            }
            if (!m_items.empty() && m_items.front().streamWanted && !m_items.front().streamGranted) {
                grantStream(m_items.front(), lock);
                continue;
            }
            if (!walked) {
                const Step step = walkOn(lock);
                if (step == Step::Went)
                    continue;
                walked = step == Step::Finished;
            }
            if (m_items.empty()) {
                if (walked)
                    break;
                // A listing ahead is not done yet; the walk makes it itself
                // if it does not come soon.
                spinForWalk(lock, nullptr);
                continue;
            }
            waitForFront(lock);
        }
        if (overBudget()) {
            // Stopped on its own: what has been searched is kept, up to the
            // first file the stop cut short, as on one thread.
            waitForSearchingFiles(lock);
            takeReady(ready);
            lock.unlock();
            std::size_t reported = 0;
            while (reported < ready.size()) {
                WalkItem& item = *ready[reported++];
                report(item);
                if (item.kind == WalkItem::Kind::File && item.cut)
                    break;
            }
            lock.lock();
            dropFront(reported);
        }
        finishStreamedFront(lock);
        m_frames.clear();
    }

    // One step of the walk, as `walkDirectory` goes: a directory's status
    // text, its listing, its matching files, the end of them, then its
    // subdirectories depth first. Blocked while the window is full or a
    // listing ahead is not done.
    Step walkOn(std::unique_lock<std::mutex>& lock)
    {
        switch (m_phase) {
        case Phase::NextRoot: {
            if (m_nextRoot == m_roots.size())
                return Step::Finished;
            m_current = std::make_shared<DirectoryNode>(m_roots[m_nextRoot++], m_start);
            m_frames.push_back({m_current, 0});
            m_phase = Phase::Start;
            return Step::Went;
        }
        case Phase::Start:
            if (m_items.size() >= m_capacity || m_windowDirectories >= kMaxWindowDirectories || holdingManyHits())
                return Step::Blocked;
            ++m_windowDirectories;
            m_items.emplace_back(WalkItem::Kind::DirectoryStart, m_current);
            m_phase = Phase::Listing;
            return Step::Went;
        case Phase::Listing:
            return listCurrent(lock);
        case Phase::Files:
            return addFiles();
        case Phase::End:
            if (m_items.size() >= m_capacity)
                return Step::Blocked;
            m_items.emplace_back(WalkItem::Kind::DirectoryEnd, m_current);
            m_current->files.clear();
            m_current->files.shrink_to_fit();
            m_phase = Phase::NextChild;
            return Step::Went;
        case Phase::NextChild:
            return nextChild();
        }
        return Step::Finished;
    }

    Step listCurrent(std::unique_lock<std::mutex>& lock)
    {
        DirectoryNode& node = *m_current;
        switch (node.state) {
        case DirectoryNode::State::Unlisted:
            node.state = DirectoryNode::State::Listing;
            listHere(node, lock);
            break;
        case DirectoryNode::State::Listing:
            // A thread lists it ahead. That mostly ends within microseconds,
            // but a thread that has to wait for a processor can hold the
            // walk up for milliseconds: after a while the walk lists it too,
            // and the listing that ends first counts.
            if (m_awaitedDirectory != &node) {
                m_awaitedDirectory = &node;
                m_awaitedSince = std::chrono::steady_clock::now();
                return Step::Blocked;
            }
            if (std::chrono::steady_clock::now() - m_awaitedSince < m_settings.window.listingPatience)
                return Step::Blocked;
            listHere(node, lock);
            break;
        case DirectoryNode::State::Listed:
            break;
        }
        if (node.listedAhead) {
            node.listedAhead = false;
            if (m_listedAhead-- == kMaxListedAhead)
                wakeWorkers(1);
        }
        m_awaitedDirectory = nullptr;
        m_nextFile = 0;
        m_phase = Phase::Files;
        return Step::Went;
    }

    // As many of the current directory's files as the window takes.
    Step addFiles()
    {
        std::vector<DirEntry>& files = m_current->files;
        const std::size_t room = holdingManyHits() ? 0 : m_capacity - std::min(m_capacity, m_items.size());
        const std::size_t count = std::min(room, files.size() - m_nextFile);
        if (count == 0 && m_nextFile < files.size())
            return Step::Blocked;
        for (std::size_t i = 0; i < count; ++i)
            m_items.emplace_back(WalkItem::Kind::File, m_current).entry = std::move(files[m_nextFile++]);
        wakeWorkers(count);
        if (m_nextFile == files.size())
            m_phase = Phase::End;
        return Step::Went;
    }

    Step nextChild()
    {
        WalkFrame& top = m_frames.back();
        if (top.next == top.node->children.size()) {
            m_frames.pop_back();
            if (m_frames.empty()) {
                m_phase = Phase::NextRoot;
                return Step::Went;
            }
            // The walked subdirectory is not needed any more.
            m_frames.back().node->children[m_frames.back().next - 1].reset();
            return Step::Went;
        }
        m_current = top.node->children[top.next++];
        m_frames.push_back({m_current, 0});
        m_phase = Phase::Start;
        return Step::Went;
    }

    // The front of the window is a file not done yet. Nobody has taken it:
    // the next report waits for it, so read it here. Otherwise help with
    // parts while they last, then wait.
    void waitForFront(std::unique_lock<std::mutex>& lock)
    {
        WalkItem& front = m_items.front();
        if (m_streams && front.state == WalkItem::State::InParts) {
            stepOnFrontParts(front, lock, true);
            return;
        }
        if (front.state == WalkItem::State::Waiting) {
            front.state = WalkItem::State::Searching;
            lock.unlock();
            searchClaimed(front);
            lock.lock();
            return;
        }
        if (searchAPart(lock))
            return;
        // A listing that has not come by now the walk makes itself.
        if (spinForWalk(lock, &front) || m_awaitedDirectory != nullptr)
            return;
        m_awaited.store(&front);
        if (!front.done.load())
            m_itemDone.wait_for(lock, kAbortPoll);
        m_awaited.store(nullptr);
    }

    // What the walk waits for, the front file or the listing of the next
    // directory, mostly comes within microseconds, and a thread woken from
    // sleep may wait far longer for a processor on a busy machine: the walk
    // looks a little while before it sleeps. True when something came.
    bool spinForWalk(std::unique_lock<std::mutex>& lock, const WalkItem* front)
    {
        const std::uint64_t seen = m_walkWake.load();
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kWalkSpin;
        bool came = false;
        while (!came && std::chrono::steady_clock::now() < until) {
            for (int i = 0; i < 32; ++i)
                pauseBriefly();
            came = (front != nullptr && front->done.load()) || m_walkWake.load() != seen || stopping();
        }
        lock.lock();
        return came;
    }

    // The items at the front that can be reported.
    // Later files may have filled the budget while a thread was still on an
    // earlier one; that thread stops at its next chunk, and what it found
    // until then belongs to the result, as one thread would have kept it.
    void waitForSearchingFiles(std::unique_lock<std::mutex>& lock)
    {
        while (!m_failed.load()) {
            WalkItem* searching = nullptr;
            for (WalkItem& item : m_items) {
                if (item.kind == WalkItem::Kind::File && item.state == WalkItem::State::Searching
                    && !item.done.load(std::memory_order_acquire)) {
                    searching = &item;
                    break;
                }
            }
            if (searching == nullptr)
                return;
            m_awaited.store(searching);
            if (!searching->done.load())
                m_itemDone.wait_for(lock, kAbortPoll);
            m_awaited.store(nullptr);
        }
    }

    void takeReady(std::vector<WalkItem*>& ready)
    {
        ready.clear();
        for (WalkItem& item : m_items) {
            if (item.kind == WalkItem::Kind::File && !item.done.load(std::memory_order_acquire))
                return;
            ready.push_back(&item);
        }
    }

    bool holdingManyHits() const { return m_heldHits.load(std::memory_order_relaxed) >= m_settings.window.hits; }

    void dropFront(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            m_heldHits.fetch_sub(m_items.front().heldHits, std::memory_order_relaxed);
            if (m_items.front().kind == WalkItem::Kind::DirectoryEnd)
                --m_windowDirectories;
            m_items.pop_front();
        }
        m_claimed -= std::min(m_claimed, count);
    }

    // After an abort: a file whose hits went out as found ends with its
    // record, as on one thread; its search ends at its next chunk.
    void finishStreamedFront(std::unique_lock<std::mutex>& lock)
    {
        if (m_items.empty() || !m_items.front().streamGranted || m_failed.load())
            return;
        WalkItem& front = m_items.front();
        while (front.state == WalkItem::State::InParts && !front.done.load())
            stepOnFrontParts(front, lock, false);
        m_awaited.store(&front);
        while (!front.done.load())
            m_itemDone.wait_for(lock, kAbortPoll);
        m_awaited.store(nullptr);
        lock.unlock();
        report(front);
        lock.lock();
    }

    // The front file's hits may go to the sink while it is searched: its
    // status text and directory row go first (outside the lock).
    void grantStream(WalkItem& item, std::unique_lock<std::mutex>& lock)
    {
        lock.unlock();
        reportFileStart(item);
        lock.lock();
        item.streamGranted = true;
        m_streamGranted.notify_all();
    }

    void reportFileStart(WalkItem& item)
    {
        reportStatus(item);
        if (!m_directoryReported) {
            m_sink.searchFile(FoundFile::createDirectoryRow(item.directory->path));
            m_directoryReported = true;
        }
    }

    void report(WalkItem& item)
    {
        DirectoryNode& directory = *item.directory;
        switch (item.kind) {
        case WalkItem::Kind::DirectoryStart:
            m_sink.searchStatus(std::make_unique<std::string>(directory.path));
            m_directoryReported = false;
            return;
        case WalkItem::Kind::DirectoryEnd:
            // Every file of the directory has been read.
            releaseHandle(directory.handle, directory.handleCounted);
            if (directory.listError != 0)
                m_sink.searchUnlisted(directory.path, directory.listError);
            return;
        case WalkItem::Kind::File:
            break;
        }
        if (!item.streamGranted) {
            reportStatus(item);
            // One thread would only now read the file, and would find the
            // abort before its first chunk: nothing read, nothing found.
            if (item.record == nullptr
                || (aborted(m_abortFlag) && !overBudget() && m_request.searchTextLength() != 0))
                return;
        } else if (item.record == nullptr) {
            return;
        }
        reportFileStart(item);
        m_sink.searchFile(std::move(item.record));
    }

    // Made here, not by whoever searched the file: the sink frees it on
    // this thread, and memory freed where it was taken is cheaper to free.
    void reportStatus(WalkItem& item)
    {
        if (item.statusReported)
            return;
        item.statusReported = true;
        m_sink.searchStatus(std::make_unique<std::string>(platform::joinPath(item.directory->path, item.entry.name)));
    }

    // --- listings, by the walk or ahead of it --------------------------------

    // Outside the lock; the path and base of a node never change.
    DirectoryListing list(const DirectoryNode& node) const
    {
        DirectoryListing listing;
        std::unique_ptr<platform::OpenDirectory> handle = node.base->open(node.path);
        std::vector<DirEntry> entries;
        if (!handle->list(entries, platform::ListingDetail::Kinds)) {
            // Removed meanwhile or not readable: passed over, and told at
            // the directory's end, which follows its start at once.
            listing.error = handle->error();
            return listing;
        }
        const std::shared_ptr<const DirectoryBase> base =
            DirectoryBase::forSubdirectories(node.base, node.path, *handle);
        for (DirEntry& entry : entries) {
            if (entry.isDirectory) {
                // A whole-computer search has every mount as a root of its own.
                const bool otherRoot = m_request.wholeComputer() && entry.isOtherDevice;
                if (m_request.includeSubdirectories() && !otherRoot)
                    listing.children.push_back(
                        std::make_shared<DirectoryNode>(platform::joinPath(node.path, entry.name), base));
            } else if (m_request.matchesFileName(entry.name)) {
                listing.files.push_back(std::move(entry));
            }
        }
        if (!listing.files.empty()) {
            if (!node.base->reachesFilesOf(node.path)) {
                listing.handle = std::move(handle);
            } else if (levelsBelowBase(node) > kLevelsByPath && holdDirectory()) {
                listing.handle = std::move(handle);
                listing.handleCounted = true;
            }
        }
        return listing;
    }

    static int levelsBelowBase(const DirectoryNode& node)
    {
        const char* path = node.base->fromBase(node.path);
        return static_cast<int>(std::count(path, path + std::strlen(path), '/'));
    }

    // Counts a directory kept open for its files; false when the count is
    // full.
    bool holdDirectory() const
    {
        if (m_heldDirectories.fetch_add(1) < m_settings.heldDirectories)
            return true;
        m_heldDirectories.fetch_sub(1);
        return false;
    }

    void releaseHandle(std::unique_ptr<platform::OpenDirectory>& handle, bool& counted) const
    {
        handle.reset();
        if (counted)
            m_heldDirectories.fetch_sub(1);
        counted = false;
    }

    // Under the lock: the first listing of a node to end is its listing.
    // False when another came first.
    static bool settle(DirectoryNode& node, DirectoryListing& listing)
    {
        if (node.state == DirectoryNode::State::Listed)
            return false;
        node.listError = listing.error;
        node.handle = std::move(listing.handle);
        node.handleCounted = std::exchange(listing.handleCounted, false);
        node.files = std::move(listing.files);
        node.children = std::move(listing.children);
        node.state = DirectoryNode::State::Listed;
        return true;
    }

    // The walk lists the directory it has come to itself.
    void listHere(DirectoryNode& node, std::unique_lock<std::mutex>& lock)
    {
        lock.unlock();
        DirectoryListing listing = list(node);
        lock.lock();
        if (settle(node, listing))
            wakeWorkers(node.children.size());  // to list its subdirectories ahead
        else
            releaseHandle(listing.handle, listing.handleCounted);
    }

    // The first directory not yet listed in the order the walk will need
    // them, looking past no more than a few listed ones; null when none.
    std::shared_ptr<DirectoryNode> nextToListAhead()
    {
        int budget = 2 * kMaxListedAhead;
        // A chain of directories thousands deep has as many frames, most
        // of them walked to their end: they count too.
        for (auto frame = m_frames.rbegin(); frame != m_frames.rend() && --budget > 0; ++frame) {
            const DirectoryNode& node = *frame->node;
            if (node.state != DirectoryNode::State::Listed)
                continue;
            for (std::size_t i = frame->next; i < node.children.size(); ++i) {
                if (std::shared_ptr<DirectoryNode> found = firstUnlisted(node.children[i], budget))
                    return found;
                if (budget <= 0)
                    return nullptr;
            }
        }
        return nullptr;
    }

    static std::shared_ptr<DirectoryNode> firstUnlisted(const std::shared_ptr<DirectoryNode>& node, int& budget)
    {
        if (node == nullptr || --budget < 0)
            return nullptr;
        if (node->state == DirectoryNode::State::Unlisted)
            return node;
        if (node->state == DirectoryNode::State::Listing)
            return nullptr;
        for (const auto& child : node->children) {
            if (std::shared_ptr<DirectoryNode> found = firstUnlisted(child, budget))
                return found;
            if (budget <= 0)
                return nullptr;
        }
        return nullptr;
    }

    // Lists a directory ahead of the walk; false when there is none to list.
    bool listAhead(std::unique_lock<std::mutex>& lock)
    {
        if (m_listedAhead >= kMaxListedAhead)
            return false;
        // Held here: the walk may drop its path meanwhile.
        const std::shared_ptr<DirectoryNode> node = nextToListAhead();
        if (node == nullptr)
            return false;
        node->state = DirectoryNode::State::Listing;
        ++m_listedAhead;
        lock.unlock();
        DirectoryListing listing = list(*node);
        lock.lock();
        if (!settle(*node, listing)) {
            // The walk came first and listed it itself.
            --m_listedAhead;
            lock.unlock();
            releaseHandle(listing.handle, listing.handleCounted);
            listing = {};
            lock.lock();
            return true;
        }
        node->listedAhead = true;
        if (m_awaitedDirectory == node.get()) {
            m_walkWake.fetch_add(1);
            m_itemDone.notify_one();
        }
        return true;
    }

    // --- the pool ---------------------------------------------------------

    void work()
    {
        try {
            workOn();
        } catch (const std::bad_alloc&) {
            fail(std::current_exception());
        }
    }

    void workOn()
    {
        platform::setCurrentThreadPriority(m_settings.threadPriority);
        std::vector<WalkItem*> claimed;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop && !stopping()) {
            if (searchAPart(lock))
                continue;
            if (m_listedAhead < kListedAheadLow && listAhead(lock))
                continue;
            if (claimFiles(claimed)) {
                lock.unlock();
                for (WalkItem* item : claimed)
                    searchClaimed(*item);
                lock.lock();
                continue;
            }
            if (listAhead(lock))
                continue;
            if (spinForWork(lock))
                continue;
            // The end may have been told while this thread looked.
            if (m_stop)
                break;
            ++m_idleWorkers;
            m_workChanged.wait_for(lock, kAbortPoll);
            --m_idleWorkers;
        }
    }

    // Work comes in small pieces (a directory's few files), and waking a
    // sleeping thread for each costs more than the piece: a thread that runs
    // dry looks for new work a little longer before it sleeps. True when
    // some came.
    bool spinForWork(std::unique_lock<std::mutex>& lock)
    {
        const std::uint64_t seen = m_workAdded.load(std::memory_order_relaxed);
        lock.unlock();
        bool came = false;
        for (int i = 0; i < kSpinRounds && !came; ++i) {
            std::this_thread::yield();
            came = m_workAdded.load(std::memory_order_relaxed) != seen;
        }
        lock.lock();
        return came || m_workAdded.load(std::memory_order_relaxed) != seen;
    }

    // Tells the pool of new work, and wakes as many sleeping threads as it
    // can keep busy (under the lock).
    void wakeWorkers(std::size_t work)
    {
        m_workAdded.fetch_add(1, std::memory_order_relaxed);
        const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(m_idleWorkers), (work + 1) / 2);
        for (std::size_t i = 0; i < wanted; ++i)
            m_workChanged.notify_one();
    }

    // Claims the next files nobody has taken: a few at a time while many
    // wait, so that the threads meet less often.
    bool claimFiles(std::vector<WalkItem*>& claimed)
    {
        claimed.clear();
        const std::size_t waiting = m_items.size() - m_claimed;
        const std::size_t batch =
            std::clamp<std::size_t>(waiting / (2 * static_cast<std::size_t>(m_settings.threads)), 1, kClaimBatch);
        while (m_claimed < m_items.size() && claimed.size() < batch) {
            WalkItem& item = m_items[m_claimed];
            if (item.kind == WalkItem::Kind::File && item.state == WalkItem::State::Waiting) {
                item.state = WalkItem::State::Searching;
                claimed.push_back(&item);
            }
            ++m_claimed;
        }
        return !claimed.empty();
    }

    // Searches a claimed file, outside the lock; a large one is handed back
    // as parts for everyone to take.
    void searchClaimed(WalkItem& item)
    {
        FileSplit split = m_settings.split;
        if (m_settings.threads <= 1)
            split.from = 0;
        split.streaming = m_streams;
        item.record = FoundFile::createFileRow(item.directory->path, item.entry.name);
        item.record->setHitBudget(m_request.hitBudget());
        ItemSpill spill(*this, item);
        if (m_streams)
            item.record->setHitSpill(&spill);
        const DirectoryNode& directory = *item.directory;
        const int at = directory.handle != nullptr ? directory.handle->descriptor() : directory.base->descriptor();
        const char* path = directory.handle != nullptr ? item.entry.name.c_str()
                                                       : directory.base->fromBase(item.record->fullPath());
        item.search = searchListedFile(m_request, at, path, item.entry, *item.record, m_abortFlag, split);
        item.record->setHitSpill(nullptr);
        if (item.search.parts != nullptr) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            item.state = WalkItem::State::InParts;
            m_inParts.push_back(&item);
            wakeWorkers(2 * item.search.parts->count());
            return;
        }
        finishRecord(item);
        item.cut = aborted(m_abortFlag);
        markDone(item);
    }

    // Drops a file that is not listed, and gives a listed one its details
    // as the walk would when it reports it.
    void finishRecord(WalkItem& item) const
    {
        if (item.search.listed == 0) {
            item.record.reset();
            return;
        }
        if (item.search.detailsKnown) {
            const int dateFormat = m_dateFormat != nullptr ? m_dateFormat->load(std::memory_order_relaxed) : 0;
            item.record->setDates(item.entry.lastWrite, item.entry.lastAccess, item.entry.creation, dateFormat);
            item.record->setSize(static_cast<std::int64_t>(item.entry.size));
        }
    }

    // Hands the hits of a file on while it is searched.
    class ItemSpill final : public HitSpill {
    public:
        ItemSpill(ParallelWalk& walk, WalkItem& item) : m_walk(walk), m_item(item) {}
        void spill(FoundFile& file) override { m_walk.spill(m_item, file); }

    private:
        ParallelWalk& m_walk;
        WalkItem& m_item;
    };

    // Outside the lock, by whoever searches the file. The hits go to the
    // sink once the walk has reported everything before the file, which
    // the walk's own thread does at once (it only searches the front) and
    // a thread of the pool waits for; while the search is stopping they
    // stay where they are.
    void spill(WalkItem& item, FoundFile& file)
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!item.streamGranted) {
                if (std::this_thread::get_id() == m_walkThread) {
                    grantStream(item, lock);
                } else {
                    item.streamWanted = true;
                    m_walkWake.fetch_add(1);
                    m_itemDone.notify_one();
                    while (!item.streamGranted && !stopping())
                        m_streamGranted.wait_for(lock, kAbortPoll);
                    if (!item.streamGranted)
                        return;
                }
            }
        }
        m_sink.searchHits(file);
        file.clearHits();
    }

    // The walk looks at `done` without the lock; it says which item it waits
    // for before it looks a last time, so either it sees the item done or
    // the item's finisher sees it waiting and wakes it.
    void markDone(WalkItem& item)
    {
        if (item.record != nullptr) {
            item.heldHits = item.record->hitCount();
            m_heldHits.fetch_add(item.heldHits, std::memory_order_relaxed);
        }
        item.done.store(true);
        if (m_awaited.load() == &item) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_itemDone.notify_one();
        }
    }

    // Takes the next part of the first file in parts (of `only`, when given)
    // and searches it. False when no part is left to take. Without hits
    // handed on as found, the one who searched the last part puts the file
    // together; with them, the walk takes the parts in turn once the file
    // is at the front, and only parts not far ahead of those are worth
    // searching.
    bool searchAPart(std::unique_lock<std::mutex>& lock, WalkItem* only = nullptr)
    {
        for (auto next = m_inParts.begin(); next != m_inParts.end(); ++next) {
            WalkItem& item = **next;
            FileParts& parts = *item.search.parts;
            const std::size_t index = item.partsHandedOut;
            if ((only != nullptr && &item != only) || (m_streams && !parts.worthSearching(index, m_settings.threads)))
                continue;
            if (++item.partsHandedOut == parts.count())
                m_inParts.erase(next);
            lock.unlock();
            parts.search(index, m_abortFlag);
            lock.lock();
            ++item.partsSearched;
            if (m_streams) {
                if (m_awaited.load() == &item) {
                    m_walkWake.fetch_add(1);
                    m_itemDone.notify_one();
                }
                return true;
            }
            if (item.partsSearched < parts.count())
                return true;
            lock.unlock();
            finishParts(item);
            lock.lock();
            return true;
        }
        return false;
    }

    // One step on the front file while it is searched in parts and its hits
    // are handed on as found: the walk takes the parts searched, searches
    // the next one itself, helps with other parts (`helping`) or waits.
    void stepOnFrontParts(WalkItem& front, std::unique_lock<std::mutex>& lock, bool helping)
    {
        FileParts& parts = *front.search.parts;
        if (parts.searched(parts.taken())) {
            takeFrontParts(front, lock);
            return;
        }
        if (searchAPart(lock, &front) || (helping && searchAPart(lock)))
            return;
        m_awaited.store(&front);
        if (!parts.searched(parts.taken()))
            m_itemDone.wait_for(lock, kAbortPoll);
        m_awaited.store(nullptr);
    }

    // Hands on the hits of the front file's parts searched so far; once the
    // file is complete, waits for the parts still searched (of no use any
    // more, they stop soon) and is done with the file.
    void takeFrontParts(WalkItem& front, std::unique_lock<std::mutex>& lock)
    {
        FileParts& parts = *front.search.parts;
        const std::size_t before = parts.taken();
        lock.unlock();
        ItemSpill spill(*this, front);
        front.record->setHitSpill(&spill);
        int listed = 0;
        const bool complete = parts.takeSearched(*front.record, m_abortFlag, listed);
        front.record->setHitSpill(nullptr);
        lock.lock();
        // Room for as many parts ahead.
        wakeWorkers(2 * (parts.taken() - before));
        if (!complete)
            return;
        std::erase(m_inParts, &front);
        m_awaited.store(&front);
        while (front.partsSearched < front.partsHandedOut)
            m_itemDone.wait_for(lock, kAbortPoll);
        m_awaited.store(nullptr);
        lock.unlock();
        front.search.listed = listed;
        front.search.parts.reset();
        finishRecord(front);
        front.cut = aborted(m_abortFlag);
        markDone(front);
        lock.lock();
    }

    // Outside the lock, once every part of the file has been searched.
    void finishParts(WalkItem& item)
    {
        ItemSpill spill(*this, item);
        if (m_streams)
            item.record->setHitSpill(&spill);
        item.search.listed = item.search.parts->finish(*item.record, m_abortFlag);
        item.record->setHitSpill(nullptr);
        item.search.parts.reset();
        finishRecord(item);
        item.cut = aborted(m_abortFlag);
        markDone(item);
    }

    const SearchRequest& m_request;
    SearchNotificationSink& m_sink;
    const std::atomic<int>* m_abortFlag;
    const std::atomic<int>* m_dateFormat;
    const ParallelWalkSettings m_settings;
    const std::size_t m_capacity;

    // The walk's own state, changed by the calling thread alone.
    const std::vector<std::string>& m_roots;
    const std::shared_ptr<const DirectoryBase> m_start = DirectoryBase::start();
    std::size_t m_nextRoot = 0;
    Phase m_phase = Phase::NextRoot;
    std::shared_ptr<DirectoryNode> m_current;
    std::size_t m_nextFile = 0;
    bool m_directoryReported = false;  // the row of the directory whose files are reported
    const std::thread::id m_walkThread = std::this_thread::get_id();
    const bool m_streams;  // the sink takes hits as they are found

    std::mutex m_mutex;
    // Guarded by m_mutex.
    std::condition_variable m_workChanged;  // the pool: files, parts, directories to list ahead
    std::condition_variable m_itemDone;     // the walk: the front or the awaited listing may be done, or wants to stream
    std::condition_variable m_streamGranted;  // the pool: a file's hits may go to the sink
    // The window, in the walk's order. Items stay where they are until the
    // walk drops them from the front, so pointers to them hold until then.
    std::deque<WalkItem> m_items;
    std::size_t m_claimed = 0;  // items at the front that nobody needs to claim any more
    std::vector<WalkItem*> m_inParts;  // files with parts not yet handed out
    int m_listedAhead = 0;
    int m_windowDirectories = 0;
    int m_idleWorkers = 0;
    const DirectoryNode* m_awaitedDirectory = nullptr;  // the listing the walk waits for
    std::chrono::steady_clock::time_point m_awaitedSince;  // since when
    bool m_stop = false;
    std::vector<WalkFrame> m_frames;  // the walk's path, which the pool reads to list ahead

    std::exception_ptr m_failure;  // the first failed allocation, guarded by m_mutex
    std::atomic<bool> m_failed{false};  // set once m_failure is

    std::atomic<WalkItem*> m_awaited{nullptr};  // the file the walk waits for
    std::atomic<std::uint64_t> m_workAdded{0};  // counts additions of work
    mutable std::atomic<int> m_heldDirectories{0};  // kept open for their files, and counted
    std::atomic<int> m_heldHits{0};  // by the files in the window that are done
    std::atomic<std::uint64_t> m_walkWake{0};   // counts what the walk may wait for, but files done
};

} // namespace

void walkInParallel(const SearchRequest& request, const std::vector<std::string>& directories,
                    SearchNotificationSink& sink, const std::atomic<int>* abortFlag,
                    const std::atomic<int>* dateFormat, const ParallelWalkSettings& settings)
{
    ParallelWalk(request, sink, abortFlag, dateFormat, settings, directories).run();
}

} // namespace quorliner
