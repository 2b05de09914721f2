#include "framework/Accelerators.h"

#include "framework/CommandTarget.h"
#include "framework/ThreadHandOff.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace quorliner {

namespace {

constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool matches(const Accelerator& entry, const QKeyEvent& event)
{
    // Keypad digits type the same characters and keys as the main block.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (entry.kind == Accelerator::Kind::Key)
        return event.key() == entry.key && modifiers == entry.modifiers;
    const QString text = event.text();
    return text.size() == 1 && text.at(0).unicode() == entry.character && !(modifiers & kCommandModifiers);
}

// Sees every key before the focused control does. A key that the focused
// window's table holds is claimed at the shortcut stage (so no mnemonic or
// shortcut of a control takes it) and executed as a command on the press.
class AcceleratorFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The first of our code to see every event, posted messages made on
        // another thread included (see WindowHandle::post).
        markTakenOver(event);
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        CommandTarget* target = CommandTarget::targetOf(widget);
        if (target == nullptr)
            return false;
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const std::optional<int> command = target->accelerators().commandFor(*keyEvent);
        if (!command)
            return false;
        event->accept();
        // The key of a button that is disabled does nothing, as a click on
        // it does nothing.
        if (event->type() == QEvent::KeyPress && !target->isDisabledButton(*command))
            target->executeCommand(*command);
        return true;
    }
};

} // namespace

std::optional<int> AcceleratorTable::commandFor(const QKeyEvent& event) const
{
    for (const Accelerator& entry : m_entries) {
        if (matches(entry, event))
            return entry.command;
    }
    return std::nullopt;
}

namespace detail {

void installAcceleratorFilter()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return;
    // Owned by the application object: gone with it, and made anew for a
    // later one (a test program may create more than one).
    static QPointer<AcceleratorFilter> filter;
    if (filter)
        return;
    filter = new AcceleratorFilter(application);
    application->installEventFilter(filter);
}

} // namespace detail

} // namespace quorliner
