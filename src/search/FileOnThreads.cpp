#include "search/FileOnThreads.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "search/FileParts.h"
#include "search/FoundFile.h"

namespace quorliner {

namespace {

// How long a thread sleeps at most before it looks at the abort flag again.
constexpr std::chrono::milliseconds kAbortPoll(20);

class PartsOnThreads {
public:
    PartsOnThreads(FileParts& parts, const std::atomic<int>* abortFlag, int threads, bool streaming)
        : m_parts(parts), m_abortFlag(abortFlag), m_streaming(streaming), m_threads(threads)
    {
    }

    int run(FoundFile& record)
    {
        std::vector<std::thread> pool;
        for (int i = 1; i < m_threads; ++i) {
            try {
                pool.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;  // fewer threads; the calling one searches what is left
            }
        }
        int listed = 0;
        try {
            listed = take(record);
        } catch (...) {
            fail(std::current_exception());
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_workChanged.notify_all();
        for (std::thread& thread : pool)
            thread.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
        return listed;
    }

private:
    // Under the lock: the next part to search, or none for now.
    bool nextWorthSearching() const
    {
        return m_next < m_parts.count() && (!m_streaming || m_parts.worthSearching(m_next, m_threads));
    }

    // Searches the next part worth searching; false when there is none.
    bool searchNext(std::unique_lock<std::mutex>& lock)
    {
        if (!nextWorthSearching())
            return false;
        const std::size_t index = m_next++;
        lock.unlock();
        m_parts.search(index, m_abortFlag);
        lock.lock();
        m_partSearched.notify_one();
        return true;
    }

    void work()
    {
        try {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (!m_stop) {
                if (!searchNext(lock))
                    m_workChanged.wait_for(lock, kAbortPoll);
            }
        } catch (...) {
            fail(std::current_exception());
        }
    }

    // Takes the parts in turn, searching the one it waits for itself when
    // nobody has begun it.
    int take(FoundFile& record)
    {
        int listed = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_failed) {
            if (m_parts.searched(m_parts.taken())) {
                lock.unlock();
                const bool complete = m_parts.takeSearched(record, m_abortFlag, listed);
                lock.lock();
                if (complete)
                    break;
                m_workChanged.notify_all();
                continue;
            }
            if (m_next == m_parts.taken() && searchNext(lock))
                continue;
            m_partSearched.wait_for(lock, kAbortPoll);
        }
        return listed;
    }

    void fail(std::exception_ptr failure)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_failure)
                m_failure = std::move(failure);
            m_failed = true;
            m_stop = true;
        }
        m_workChanged.notify_all();
        m_partSearched.notify_all();
    }

    FileParts& m_parts;
    const std::atomic<int>* m_abortFlag;
    const bool m_streaming;
    const int m_threads;

    std::mutex m_mutex;
    // Guarded by m_mutex.
    std::condition_variable m_workChanged;   // the threads: parts may have become worth searching
    std::condition_variable m_partSearched;  // the taker
    std::size_t m_next = 0;  // the first part nobody has begun
    bool m_stop = false;
    bool m_failed = false;
    std::exception_ptr m_failure;
};

} // namespace

int searchFileOnThreads(const TextMatcher& matcher, platform::FileDescriptor file, std::int64_t size, bool sparse,
                        FoundFile& record, const std::atomic<int>* abortFlag, int threads, bool streaming,
                        std::int64_t partSize)
{
    FileParts parts(matcher, std::move(file), size, sparse, partSize, record.hitBudget(), streaming);
    return PartsOnThreads(parts, abortFlag, threads, streaming).run(record);
}

} // namespace quorliner
