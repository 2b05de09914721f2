#pragma once

// How a search worker reaches its results window: every notification is
// posted to the window's queue as a message that owns its payload, so the
// worker never touches a widget and a window that is gone frees what was
// still on its way. Only the end of an aborted search, which `stopSearch`
// reports on the window's own thread, is handled at once.

#include "framework/CommandTarget.h"
#include "search/SearchWorker.h"

#include <mutex>
#include <string>
#include <thread>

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
};

} // namespace quorliner
