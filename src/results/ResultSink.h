#pragma once

// How a search worker reaches its results window: through messages posted
// to the window's queue, so the worker never touches a widget. Only the end
// of an aborted search, which `stopSearch` reports on the window's own
// thread, is handled at once. A fast search finds files far faster than one
// message each could be posted and handled: found records gather here, and
// one message tells the window that there are some; it takes them all with
// the next message it handles, so each status text and the end still come
// after every record found before them. Whatever is still here when the
// window goes is freed with it.

#include "framework/CommandTarget.h"
#include "search/SearchWorker.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorliner {

class ResultSink final : public SearchNotificationSink {
public:
    // Made on the window's thread.
    explicit ResultSink(CommandTarget& window);

    void searchStatus(std::unique_ptr<std::string> text) override;
    void searchFile(std::unique_ptr<FoundFile> record) override;
    void searchDone() override;

    // On the window's thread, before it reads a posted status text: from
    // then on the text stays as it is.
    void statusArrived(const std::string* text);
    // On the window's thread: the records found since the last call, in
    // the order found. A record found after it is told by a message again.
    std::vector<std::unique_ptr<FoundFile>> takeRecords();

private:
    CommandTarget& m_window;
    WindowHandle m_handle;
    std::thread::id m_windowThread;
    // A window shows only the latest status text, and a fast search has
    // far more than a screen can follow: while one is on its way, the next
    // takes its place in it instead of following it.
    std::mutex m_statusMutex;
    std::string* m_statusOnItsWay = nullptr;  // guarded by m_statusMutex
    bool m_doneSeen = false;                  // guarded by m_statusMutex
    std::mutex m_recordsMutex;
    std::vector<std::unique_ptr<FoundFile>> m_records;  // guarded by m_recordsMutex
    bool m_recordsTold = false;                         // guarded by m_recordsMutex
};

} // namespace quorliner
