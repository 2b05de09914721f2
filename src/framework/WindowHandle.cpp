#include "framework/WindowHandle.h"

#include "framework/HandleState.h"
#include "framework/ThreadHandOff.h"

#include <QCoreApplication>

#include <cassert>

namespace quorliner {

bool WindowHandle::post(Message message) const
{
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->mutex);
    if (m_state->receiver == nullptr)
        return false; // `message` and its payload are freed on return
    auto* event = new MessageEvent(std::move(message));
    // Qt's queue hands the event over unseen by ThreadSanitizer; the
    // receiver's `markTakenOver` pairs with this.
    markHandedOver(event);
    QCoreApplication::postEvent(m_state->receiver, event);
    return true;
}

bool WindowHandle::isWindow() const
{
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->mutex);
    return m_state->receiver != nullptr;
}

MessageEvent::MessageEvent(Message message) : QEvent(typeFor(message.number())), m_message(std::move(message)) {}

QEvent::Type MessageEvent::typeFor(int messageNumber)
{
    assert(messageNumber >= 0 && messageNumber <= QEvent::MaxUser - QEvent::User && "message number out of range");
    return static_cast<QEvent::Type>(QEvent::User + messageNumber);
}

std::optional<int> MessageEvent::messageNumberOf(QEvent::Type type)
{
    if (type < QEvent::User || type > QEvent::MaxUser)
        return std::nullopt;
    return static_cast<int>(type) - QEvent::User;
}

} // namespace quorliner
