#include "search/FreeInBackground.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "search/FoundFile.h"

namespace quorliner {
namespace {

using Records = std::vector<std::unique_ptr<FoundFile>>;

// One thread that frees what it is given, started when first needed. It is
// never stopped or waited for: the program may end while it frees, and the
// system takes back the rest at once.
class Disposer {
public:
    void take(Records records)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_started) {
            try {
                std::thread([this] { run(); }).detach();
                m_started = true;
            } catch (const std::system_error&) {
                // No thread: freed here, as without one.
                lock.unlock();
                records.clear();
                return;
            }
        }
        m_queue.push_back(std::move(records));
        ++m_pending;
        lock.unlock();
        m_changed.notify_one();
    }

    void waitUntilFreed()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_freed.wait(lock, [this] { return m_pending == 0; });
    }

private:
    [[noreturn]] void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_queue.empty(); });
            Records records = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            records.clear();
            lock.lock();
            if (--m_pending == 0)
                m_freed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::condition_variable m_freed;
    std::deque<Records> m_queue;  // guarded by m_mutex
    int m_pending = 0;            // given and not yet freed; guarded by m_mutex
    bool m_started = false;       // guarded by m_mutex
};

Disposer& disposer()
{
    // Never destroyed, so that its thread may go on to the program's end.
    static Disposer* const instance = new Disposer;
    return *instance;
}

} // namespace

void freeInBackground(std::vector<std::unique_ptr<FoundFile>> records)
{
    if (!records.empty())
        disposer().take(std::move(records));
}

void waitUntilFreed()
{
    disposer().waitUntilFreed();
}

} // namespace quorliner
