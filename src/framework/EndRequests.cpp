#include "framework/EndRequests.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <array>
#include <cassert>
#include <cerrno>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace quorliner {

namespace {

constexpr std::array kEndSignals = {SIGTERM, SIGHUP, SIGINT};

// Written by the signal handler only, so plain ints that are set before the
// handler is installed and cleared after it is gone.
int g_pipeRead = -1;
int g_pipeWrite = -1;
std::array<bool, kEndSignals.size()> g_installed{};
std::array<struct sigaction, kEndSignals.size()> g_previous{};

extern "C" void onEndSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a request: losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_pipeWrite, &byte, 1);
    errno = savedErrno;
}

} // namespace

EndRequests::EndRequests(std::function<void()> onEnd, std::function<void()> onSaveRequest)
    : m_onEnd(std::move(onEnd)), m_onSaveRequest(std::move(onSaveRequest))
{
    assert(g_pipeWrite < 0 && "one EndRequests at a time");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_pipeRead = fds[0];
    g_pipeWrite = fds[1];
    m_notifier = std::make_unique<QSocketNotifier>(g_pipeRead, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &EndRequests::onSignalArrived);

    sigset_t unblock;
    sigemptyset(&unblock);
    for (std::size_t k = 0; k < kEndSignals.size(); ++k) {
        struct sigaction previous {};
        ::sigaction(kEndSignals[k], nullptr, &previous);
        if (previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        // The first signal asks; the next one ends the program as usual.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        if (::sigaction(kEndSignals[k], &action, &g_previous[k]) == 0) {
            g_installed[k] = true;
            sigaddset(&unblock, kEndSignals[k]);
        }
    }
    // A parent may have started the program with these signals blocked; one
    // that is already pending arrives now, at the handler.
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);

#ifndef QT_NO_SESSIONMANAGER
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            if (m_onSaveRequest)
                m_onSaveRequest();
        });
    }
#endif
}

EndRequests::~EndRequests()
{
    restoreHandlers();
    m_notifier.reset();
    if (g_pipeRead >= 0) {
        ::close(g_pipeRead);
        ::close(g_pipeWrite);
    }
    g_pipeRead = -1;
    g_pipeWrite = -1;
}

void EndRequests::restoreHandlers()
{
    for (std::size_t k = 0; k < kEndSignals.size(); ++k) {
        if (!g_installed[k])
            continue;
        // A handler that already ran was reset by the system; one that did
        // not is put back, so that no signal finds a pipe that is gone.
        ::sigaction(kEndSignals[k], &g_previous[k], nullptr);
        g_installed[k] = false;
    }
}

void EndRequests::onSignalArrived()
{
    char bytes[64];
    while (::read(g_pipeRead, bytes, sizeof bytes) > 0) {
    }
    if (m_onEnd)
        m_onEnd();
}

} // namespace quorliner
