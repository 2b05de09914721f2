#pragma once

// Requests from outside to end the program: SIGTERM and SIGHUP (a logout,
// `kill`, a closed terminal), SIGINT (Ctrl+C in the terminal that started
// it), and the desktop session's request to save before it ends. A signal
// handler may do almost nothing, so it only writes a byte into a pipe; the
// window thread reads the pipe through a socket notifier and runs the
// program's handler there, where closing windows and writing files is safe.

#include <QObject>

#include <functional>
#include <memory>

class QSessionManager;
class QSocketNotifier;

namespace quorliner {

class EndRequests final : public QObject {
public:
    // `onEnd` runs on the window thread after one of the signals arrived;
    // `onSaveRequest` when the session asks the program to save its data.
    // A signal that was ignored when the program started (nohup) stays
    // ignored. After the first signal a second one ends the program at once,
    // so that an end that hangs can still be forced. One object at a time.
    EndRequests(std::function<void()> onEnd, std::function<void()> onSaveRequest);
    ~EndRequests() override;
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

    // False when no pipe could be made: signals then end the program as
    // they always do.
    bool active() const { return m_notifier != nullptr; }

private:
    void onSignalArrived();
    void restoreHandlers();

    std::function<void()> m_onEnd;
    std::function<void()> m_onSaveRequest;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace quorliner
