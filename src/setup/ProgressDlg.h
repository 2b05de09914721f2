#pragma once

// The progress dialog of an installation: it starts the installation on a
// worker thread, shows the worker's status texts, bar and messages (which
// the worker posts, never touching a widget), and closes once the worker
// has ended: with OK when the worker ends, as cancelled on Cancel.

#include "framework/LanguageDialogs.h"
#include "setup/Installer.h"

#include <functional>
#include <thread>

class QLabel;
class QProgressBar;

namespace quorliner {

// The worker's messages to the progress dialog, counted from the first
// user message; the first is the end of the worker, posted in every case.
inline constexpr int WM_INSTALL_END = 0x470;
inline constexpr int WM_INSTALL_STATUS = 0x471;   // payload: the status text
inline constexpr int WM_INSTALL_BAR = 0x472;      // parameter: the bar's position
inline constexpr int WM_INSTALL_MESSAGE = 0x473;  // payload: the message text

class InstallProgressDialog : public CDlgLanguage {
public:
    static constexpr int kTemplateNumber = 1133;
    static constexpr int kProgressBar = 126;
    static constexpr int kStatusText = 127;

    using Worker = std::function<void(InstallRequest&, InstallReporter&)>;

    // `request` must outlive the dialog; the worker runs on it.
    InstallProgressDialog(QWidget* parent, InstallRequest& request, Worker worker);
    ~InstallProgressDialog() override;

    QProgressBar* progressBar() const { return m_bar; }
    QLabel* statusText() const { return m_status; }

protected:
    const DispatchTable* dispatchTable() const override;
    bool onInitDialog() override;
    void onOk() override {}
    void onCancel() override;

private:
    void OnWorkerEnd(Message& message);
    void OnStatus(Message& message);
    void OnBar(Message& message);
    void OnMessage(Message& message);
    void waitForWorker();
    void finish(int result);

    InstallRequest& m_request;
    Worker m_worker;
    std::thread m_thread;
    QProgressBar* m_bar = nullptr;
    QLabel* m_status = nullptr;
    // A message box of the worker is open; the worker's end waits for it.
    bool m_showingMessage = false;
    bool m_endPending = false;
};

// The single-user installation's progress dialog.
class CProgSingleDlg final : public InstallProgressDialog {
public:
    CProgSingleDlg(QWidget* parent, InstallRequest& request);
};

// The network installation's progress dialog.
class CProgressDlg final : public InstallProgressDialog {
public:
    CProgressDlg(QWidget* parent, InstallRequest& request);
};

// Runs the installation of the request's mode in its progress dialog, modally.
// True when it finished; false when it failed or was cancelled.
bool runInstallationDialog(QWidget* parent, InstallRequest& request);

} // namespace quorliner
