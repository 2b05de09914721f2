#include "framework/CommandTarget.h"

#include "framework/Accessibility.h"
#include "framework/HandleState.h"
#include "framework/ThreadHandOff.h"

#include <QAbstractButton>
#include <QWidget>

#include <mutex>

namespace quorliner {

namespace {

CommandTarget* g_applicationTarget = nullptr;

} // namespace

void routeClicks(QWidget* control, int id, CommandTarget& target)
{
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button == nullptr || id == 0)
        return;
    // The button is the connection's context: it never outlives its window.
    if (isStateControl(button))
        onStateChange(button, [&target, id] { target.runStateRule(id); });
    else
        QObject::connect(button, &QAbstractButton::clicked, button, [&target, id] { target.executeCommand(id); });
}

CommandTarget::CommandTarget(QObject* self) : m_self(self), m_handle(std::make_shared<detail::HandleState>())
{
    m_handle->receiver = self;
    // Before the window makes its first control.
    detail::installAccessibleInterfaces();
}

CommandTarget::~CommandTarget()
{
    detachHandle();
    if (g_applicationTarget == this)
        g_applicationTarget = nullptr;
}

bool CommandTarget::executeCommand(int command)
{
    QWidget* control = command != 0 ? findControl(qobject_cast<QWidget*>(m_self), command) : nullptr;
    if (isStateControl(control)) {
        // A disabled box ignores the click, as it ignores the mouse.
        static_cast<QAbstractButton*>(control)->click();
        return true;
    }
    if (const DispatchTable* table = dispatchTable(); table != nullptr && table->dispatchCommand(*this, command))
        return true;
    return onUnhandledCommand(command);
}

bool CommandTarget::isDisabledButton(int command) const
{
    const auto* button =
        command != 0 ? findControl<QAbstractButton>(qobject_cast<QWidget*>(m_self), command) : nullptr;
    return button != nullptr && !button->isEnabled();
}

void CommandTarget::runStateRule(int id)
{
    if (const DispatchTable* table = dispatchTable())
        table->dispatchCommand(*this, id);
}

std::intptr_t CommandTarget::sendMessage(Message& message)
{
    if (const DispatchTable* table = dispatchTable())
        table->dispatchMessage(*this, message);
    return message.result();
}

void CommandTarget::setAccelerators(AcceleratorTable table)
{
    m_accelerators = std::move(table);
    if (!m_accelerators.empty())
        detail::installAcceleratorFilter();
}

void CommandTarget::setApplicationTarget(CommandTarget* target)
{
    g_applicationTarget = target;
}

CommandTarget* CommandTarget::targetOf(QWidget* widget)
{
    return widget == nullptr ? nullptr : dynamic_cast<CommandTarget*>(widget->window());
}

bool CommandTarget::onUnhandledCommand(int command)
{
    if (g_applicationTarget == nullptr || g_applicationTarget == this)
        return false;
    return g_applicationTarget->executeCommand(command);
}

void CommandTarget::detachHandle()
{
    m_detached = true;
    std::lock_guard lock(m_handle->mutex);
    m_handle->receiver = nullptr;
}

bool CommandTarget::handleMessageEvent(QEvent* event)
{
    // A posted message was made on another thread (see WindowHandle::post).
    markTakenOver(event);
    if (!MessageEvent::messageNumberOf(event->type()))
        return false;
    auto* messageEvent = dynamic_cast<MessageEvent*>(event);
    if (messageEvent == nullptr)
        return false; // another user event type, not ours
    if (!m_detached)
        sendMessage(messageEvent->message());
    return true;
}

} // namespace quorliner
