#pragma once

// The application object: start-up (program directory, configuration,
// network check, settings, language, help file, the search dialog as main
// window) and shut-down (the settings written back). Every window reaches
// the configuration through it.

#include "app/QvDialog.h"
#include "config/ConfigReporter.h"
#include "framework/CommandTarget.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

namespace quorliner {

class CQvConfig;
class EndRequests;
class HelpService;

class CQvApp final : public QObject, public CommandTarget {
public:
    static constexpr const char* kNetworkMarker = "network.cfg";
    static constexpr const char* kGermanHelpFile = "quorlin.hlp";
    static constexpr const char* kEnglishHelpFile = "english.hlp";
    static constexpr const char* kNetworkStartMessage =
        "Please first install a client using setup out of Quorlin-directory !";

    // `programDirectory` ends in the separator; by default the directory of
    // the running program. Needs a QApplication.
    explicit CQvApp(std::string programDirectory = {});
    ~CQvApp() override;

    // The one application object of the run, while it exists.
    static CQvApp* instance();

    // Start-up. 1: run the event loop (it ends when the search dialog is
    // gone); 0: end the process at once, writing nothing (started from the
    // program directory of a network installation).
    int InitInstance();
    // Shut-down: writes the settings file on every regular exit. Returns 0.
    // SIGTERM, SIGHUP and SIGINT end the event loop, so they lead here too:
    // the searches stop, the windows close and the settings are written as
    // after Close.
    int ExitInstance();

    // The desktop session asks the program to save before it ends: the
    // search dialog's state and the settings file are written now, and the
    // windows stay open (the user may still cancel the logout).
    void saveSettingsNow();

    // The configuration; exists from the constructor until ExitInstance.
    CQvConfig& config() const { return *m_config; }
    const std::string& programDirectory() const { return m_programDirectory; }
    const std::string& helpFilePath() const { return m_helpFilePath; }
    // Null before InitInstance and once the dialog is gone.
    CQvDialog* mainDialog() const { return m_dialog.data(); }

    // Given to the search dialog when it is made (set it before
    // InitInstance).
    void setResultWindowFactory(ResultWindowFactory factory) { m_resultFactory = std::move(factory); }

    // Every open results window takes over changed settings.
    void applySettings();

    // Help: the contents of the help file, and F1 for the focused control.
    void showHelpContents();
    void OnHelpForFocus();

protected:
    const DispatchTable* dispatchTable() const override;

private:
    class MessageBoxReporter final : public ConfigReporter {
    public:
        void reportMessage(const std::string& text) override;
    };

    bool startedFromProgramDirectory() const;
    int chooseLanguage() const;

    std::string m_programDirectory;
    MessageBoxReporter m_reporter;  // outlives the configuration
    std::unique_ptr<CQvConfig> m_config;
    std::unique_ptr<HelpService> m_help;
    std::string m_helpFilePath;
    QPointer<CQvDialog> m_dialog;
    ResultWindowFactory m_resultFactory;
    std::unique_ptr<EndRequests> m_endRequests;
};

} // namespace quorliner
