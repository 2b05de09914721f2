#pragma once

// Posting messages to a window from any thread.

#include "framework/Message.h"

#include <QEvent>

#include <memory>
#include <optional>

namespace quorliner {

class CommandTarget;

namespace detail {
struct HandleState;
}

// What a worker keeps to reach a window: posting through it is safe from any
// thread and at any time. Once the window is gone (or being destroyed) a post
// is refused and the message, payload included, is freed at once.
class WindowHandle {
public:
    WindowHandle() = default;

    // Queues the message for the window's thread; messages to one window
    // arrive in the order they were posted. False when the window is gone.
    bool post(Message message) const;
    bool isWindow() const;

private:
    friend class CommandTarget;
    explicit WindowHandle(std::shared_ptr<detail::HandleState> state) : m_state(std::move(state)) {}
    std::shared_ptr<detail::HandleState> m_state;
};

// The event a posted message travels in; it owns the message, so a window
// destroyed with messages still queued frees their payloads.
class MessageEvent final : public QEvent {
public:
    explicit MessageEvent(Message message);
    Message& message() { return m_message; }

    // Every message number has an event type of its own.
    static QEvent::Type typeFor(int messageNumber);
    static std::optional<int> messageNumberOf(QEvent::Type type);

private:
    Message m_message;
};

} // namespace quorliner
