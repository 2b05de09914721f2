#pragma once

// The set-up's application object. From the installation medium it asks
// for the language and opens the main dialog; from a network installation's
// directory (one holding "network.cfg") it takes the language from that file
// and opens the client dialog, or creates a client from its arguments
// without any window.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorliner {

class HelpService;

class CQuorUpApp final : public QObject {
public:
    static constexpr const char* kApplicationTitle = "Quorliner Setup";
    static constexpr const char* kGermanHelpFile = "quorlin.hlp";
    static constexpr const char* kEnglishHelpFile = "english.hlp";

    // Asks for the language of the run (0 German, 1 English).
    using LanguageChooser = std::function<int()>;

    // `setupDirectory` ends in the separator; by default the directory of
    // the running program. Needs a QApplication.
    explicit CQuorUpApp(std::string setupDirectory = {});
    ~CQuorUpApp() override;

    void setLanguageChooser(LanguageChooser chooser) { m_chooseLanguage = std::move(chooser); }

    // Start-up with the command line's arguments (the program's name left
    // out). 1: run the event loop, which ends when the main window is gone;
    // 0: the set-up is done.
    int InitInstance(const std::vector<std::string>& arguments);

    const std::string& setupDirectory() const { return m_setupDirectory; }
    const std::string& helpFilePath() const { return m_helpFilePath; }
    // The main dialog or the client dialog; null before InitInstance, once
    // it is closed, and when no window was needed.
    QWidget* mainWindow() const { return m_window.data(); }

private:
    void setHelpFile();
    void showMainWindow(QWidget* window);

    std::string m_setupDirectory;
    LanguageChooser m_chooseLanguage;
    std::unique_ptr<HelpService> m_help;
    std::string m_helpFilePath;
    QPointer<QWidget> m_window;
};

} // namespace quorliner
