#pragma once

// The dialog base of the program's windows: controls by number, one command
// path for buttons, keys and menus, Escape and the close box as command 2.

#include "framework/CommandTarget.h"
#include "framework/DialogTemplate.h"

#include <QDialog>

namespace quorliner {

class Dialog : public CommandWidget<QDialog> {
public:
    // Without a template the derived class makes its controls in
    // `onInitDialog` (with Qt layouts) and numbers them with `addControl`.
    explicit Dialog(QWidget* parent = nullptr);
    Dialog(const DialogTemplate* dialogTemplate, QWidget* parent);
    ~Dialog() override;

    // Makes the controls and runs `onInitDialog`, once. A modeless window
    // is then shown by its owner.
    void createWindow();
    // Creates the window if needed and runs it modally; returns the number
    // the dialog was ended with (`kIdOk`, `kIdCancel`, or what `endDialog`
    // was given).
    int runModal();
    void endDialog(int result) { QDialog::done(result); }

    bool isCreated() const { return m_created; }
    const DialogTemplate* dialogTemplate() const { return m_template; }

    // The conversion of this dialog's font, for code that places children
    // by dialog units.
    DialogUnits dialogUnits() const { return DialogUnits(font()); }

protected:
    virtual bool onInitDialog() { return true; }
    // The defaults end a modal run with 1 or 2 (a modeless dialog hides).
    virtual void onOk() { endDialog(kIdOk); }
    virtual void onCancel() { endDialog(kIdCancel); }

    bool onUnhandledCommand(int command) override;
    // Escape and the close box arrive here: they are command 2.
    void reject() override;

private:
    const DialogTemplate* m_template = nullptr;
    bool m_created = false;
};

} // namespace quorliner
