#pragma once

// The dispatching side of every window: commands from buttons, menu items
// and accelerator keys all reach the handlers through `executeCommand`, so a
// key does exactly what the button with its number does; messages arrive
// through `sendMessage` or posted through the window's handle.

#include "framework/Accelerators.h"
#include "framework/Controls.h"
#include "framework/DispatchTable.h"
#include "framework/Message.h"
#include "framework/WindowHandle.h"

#include <cstdint>
#include <memory>

class QObject;
class QWidget;

namespace quorliner {

class CommandTarget;

// A button's click becomes command `id` of `target` (the window the button
// belongs to). A check box or radio button runs the handler of its number
// on each change of its state instead (a radio button when it becomes
// checked), whatever changed it. Other controls are left alone.
void routeClicks(QWidget* control, int id, CommandTarget& target);

// The dispatching side of a window. Not a QObject itself: windows derive from
// `CommandWidget<QtBase>`, which ties it to their Qt base.
class CommandTarget {
public:
    explicit CommandTarget(QObject* self);
    virtual ~CommandTarget();
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;

    // The one path of every command: the class table (with its bases), then
    // `onUnhandledCommand`. True when some handler took it. The number of a
    // check box or radio button of this window clicks it (a key chooses it
    // as the mouse does), and its state change runs its handler.
    bool executeCommand(int command);
    // The handler of a check box or radio button whose state changed; from
    // this window's table only.
    void runStateRule(int id);
    // True when `command` is the number of a button of this window that is
    // disabled now.
    bool isDisabledButton(int command) const;

    // Synchronous send: the handler runs now, on this thread.
    std::intptr_t sendMessage(Message& message);
    std::intptr_t sendMessage(Message&& message) { return sendMessage(message); }
    WindowHandle handle() const { return WindowHandle(m_handle); }

    void setAccelerators(AcceleratorTable table);
    const AcceleratorTable& accelerators() const { return m_accelerators; }

    // Commands no window takes go here: the application object's table
    // (help keys). Null for none.
    static void setApplicationTarget(CommandTarget* target);

    // The window a widget belongs to, as a command target; null for none.
    static CommandTarget* targetOf(QWidget* widget);

protected:
    virtual const DispatchTable* dispatchTable() const { return nullptr; }
    // Default: hand the command to the application target.
    virtual bool onUnhandledCommand(int command);

    // Refuses further posts; messages already queued are dropped unhandled.
    void detachHandle();

    // For the Qt side: true when `event` was a posted message (handled or
    // dropped, its payload freed either way).
    bool handleMessageEvent(QEvent* event);

private:
    QObject* m_self;
    std::shared_ptr<detail::HandleState> m_handle;
    AcceleratorTable m_accelerators;
    bool m_detached = false;
};

// A Qt widget class with command dispatch: `CommandWidget<QDialog>`,
// `CommandWidget<QAbstractScrollArea>`.
template <class QtBase>
class CommandWidget : public QtBase, public CommandTarget {
public:
    template <class... Args>
    explicit CommandWidget(Args&&... args) : QtBase(std::forward<Args>(args)...), CommandTarget(this)
    {
    }

    QWidget* control(int id) const { return findControl(this, id); }
    template <class T>
    T* control(int id) const
    {
        return findControl<T>(this, id);
    }

    // Numbers a control made in code; a button's click becomes command `id`.
    void addControl(QWidget* control, int id)
    {
        setControlId(control, id);
        routeClicks(control, id, *this);
    }

    // Hides the window and deletes it once the current event is done (it
    // may be the window's own handler that asks). Posts to it are refused
    // from now on. Teardown belongs in the destructor, which also runs when
    // an owner deletes the window directly.
    void destroyWindow()
    {
        detachHandle();
        this->hide();
        this->deleteLater();
    }

protected:
    bool event(QEvent* event) override
    {
        if (handleMessageEvent(event))
            return true;
        return QtBase::event(event);
    }
};

} // namespace quorliner
