#include "setup/ProgressDlg.h"

#include "framework/Dialogs.h"
#include "setup/SetupControls.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace quorliner {

namespace {

// Hands everything the worker reports to the dialog's thread.
class PostingReporter final : public InstallReporter {
public:
    explicit PostingReporter(WindowHandle dialog) : m_dialog(std::move(dialog)) {}

    void status(const std::string& text) override
    {
        m_dialog.post(Message::owning(WM_INSTALL_STATUS, std::make_unique<std::string>(text)));
    }
    void bar(int position) override { m_dialog.post(Message(WM_INSTALL_BAR, position)); }
    void message(const std::string& text) override
    {
        m_dialog.post(Message::owning(WM_INSTALL_MESSAGE, std::make_unique<std::string>(text)));
    }

private:
    WindowHandle m_dialog;
};

} // namespace

InstallProgressDialog::InstallProgressDialog(QWidget* parent, InstallRequest& request, Worker worker)
    : CDlgLanguage(parent), m_request(request), m_worker(std::move(worker))
{
    setGroup(kTemplateNumber);
}

InstallProgressDialog::~InstallProgressDialog()
{
    // A dialog torn down while its worker runs stops it first: the worker
    // uses the request, which may go with the dialog's owner.
    if (m_thread.joinable()) {
        m_request.abort.store(1);
        m_request.abort.notify_all();
        m_thread.join();
    }
}

const DispatchTable* InstallProgressDialog::dispatchTable() const
{
    static const auto table = CommandMap<InstallProgressDialog>()
                                  .message(WM_INSTALL_END, &InstallProgressDialog::OnWorkerEnd)
                                  .message(WM_INSTALL_STATUS, &InstallProgressDialog::OnStatus)
                                  .message(WM_INSTALL_BAR, &InstallProgressDialog::OnBar)
                                  .message(WM_INSTALL_MESSAGE, &InstallProgressDialog::OnMessage);
    return &table;
}

bool InstallProgressDialog::onInitDialog()
{
    setWindowTitle(QStringLiteral("Quorliner Installation wird durchgeführt ..."));
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    addControl(m_bar, kProgressBar);
    addControl(m_status, kStatusText);
    addControl(cancel, kIdCancel);
    cancel->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_status);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ApplyLanguageTexts();
    nameControls(this, {});
    // The bar is named by what it shows the progress of.
    m_bar->setAccessibleName(spokenText(windowTitle()));

    // The worker shares only the request with this thread.
    m_thread = std::thread([&request = m_request, worker = m_worker, handle = handle()] {
        PostingReporter reporter(handle);
        worker(request, reporter);
        handle.post(Message(WM_INSTALL_END));
    });
    return true;
}

void InstallProgressDialog::OnStatus(Message& message)
{
    if (const std::unique_ptr<std::string> text = message.takePayload<std::string>()) {
        m_status->setText(QString::fromStdString(*text));
        m_status->setAccessibleName(spokenText(m_status->text()));
    }
}

void InstallProgressDialog::OnBar(Message& message)
{
    m_bar->setValue(static_cast<int>(message.param()));
}

void InstallProgressDialog::OnMessage(Message& message)
{
    const std::unique_ptr<std::string> text = message.takePayload<std::string>();
    if (!text)
        return;
    // The box runs its own event loop, in which the worker's end may
    // arrive; the dialog closes only after the user has read the box.
    m_showingMessage = true;
    dialogs().messageBox(this, *text);
    m_showingMessage = false;
    if (m_endPending)
        finish(kIdOk);
}

void InstallProgressDialog::OnWorkerEnd(Message&)
{
    if (m_showingMessage) {
        m_endPending = true;
        return;
    }
    finish(kIdOk);
}

void InstallProgressDialog::onCancel()
{
    m_request.abort.store(1);
    m_request.abort.notify_all();
    finish(kIdCancel);
}

void InstallProgressDialog::waitForWorker()
{
    if (m_thread.joinable())
        m_thread.join();
}

void InstallProgressDialog::finish(int result)
{
    waitForWorker();
    // What the worker posted last is of no use once the dialog closes.
    detachHandle();
    endDialog(result);
}

CProgSingleDlg::CProgSingleDlg(QWidget* parent, InstallRequest& request)
    : InstallProgressDialog(parent, request, runInstallation)
{
}

CProgressDlg::CProgressDlg(QWidget* parent, InstallRequest& request)
    : InstallProgressDialog(parent, request, runInstallation)
{
}

bool runInstallationDialog(QWidget* parent, InstallRequest& request)
{
    std::unique_ptr<InstallProgressDialog> dialog;
    if (request.mode == InstallMode::SingleUser)
        dialog = std::make_unique<CProgSingleDlg>(parent, request);
    else
        dialog = std::make_unique<CProgressDlg>(parent, request);
    const int result = dialog->runModal();
    return result == kIdOk && !request.unsuccessful();
}

} // namespace quorliner
