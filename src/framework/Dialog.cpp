#include "framework/Dialog.h"

namespace quorliner {

Dialog::Dialog(QWidget* parent) : CommandWidget<QDialog>(parent) {}

Dialog::Dialog(const DialogTemplate* dialogTemplate, QWidget* parent)
    : CommandWidget<QDialog>(parent), m_template(dialogTemplate)
{
}

Dialog::~Dialog() = default;

void Dialog::createWindow()
{
    if (m_created)
        return;
    m_created = true;
    if (m_template != nullptr) {
        setWindowTitle(QString::fromUtf8(m_template->caption));
        buildControls(this, *m_template, this);
    }
    onInitDialog();
}

int Dialog::runModal()
{
    createWindow();
    return exec();
}

bool Dialog::onUnhandledCommand(int command)
{
    if (command == kIdOk) {
        onOk();
        return true;
    }
    if (command == kIdCancel) {
        onCancel();
        return true;
    }
    return CommandTarget::onUnhandledCommand(command);
}

void Dialog::reject()
{
    executeCommand(kIdCancel);
}

} // namespace quorliner
