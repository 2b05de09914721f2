#include "setup/QuorUpApp.h"

#include "framework/Dialogs.h"
#include "framework/HelpViewer.h"
#include "language/LanguageTable.h"
#include "platform/Paths.h"
#include "setup/ClientDlg.h"
#include "setup/ClientSetup.h"
#include "setup/DialogPrompter.h"
#include "setup/DlgSetupLanguage.h"
#include "setup/NetworkConfig.h"
#include "setup/SetupDlg.h"
#include "setup/ShellLink.h"

#include <QApplication>
#include <QIcon>

namespace quorliner {

CQuorUpApp::CQuorUpApp(std::string setupDirectory) : m_setupDirectory(std::move(setupDirectory))
{
    m_chooseLanguage = [] {
        CDlgSetupLanguage choice;
        choice.runModal();
        return choice.chosenLanguage();
    };
}

CQuorUpApp::~CQuorUpApp()
{
    delete m_window.data();
}

void CQuorUpApp::setHelpFile()
{
    m_helpFilePath = m_setupDirectory + (CurrentLanguage() != LanguageGerman ? kEnglishHelpFile : kGermanHelpFile);
    m_help = std::make_unique<HelpService>();
    m_help->setHelpFile(m_helpFilePath);
}

void CQuorUpApp::showMainWindow(QWidget* window)
{
    m_window = window;
    // The set-up runs as long as its main window exists.
    connect(window, &QObject::destroyed, QCoreApplication::instance(), &QCoreApplication::quit);
    window->show();
}

int CQuorUpApp::InitInstance(const std::vector<std::string>& arguments)
{
    // The language choice comes and goes before the main window.
    QApplication::setQuitOnLastWindowClosed(false);
    if (m_setupDirectory.empty())
        m_setupDirectory = platform::programDirectory();
    if (!platform::endsWithSeparator(m_setupDirectory))
        m_setupDirectory += platform::kPathSeparator;
    dialogs().setApplicationTitle(kApplicationTitle);
    QApplication::setWindowIcon(QIcon(QString::fromStdString(m_setupDirectory + kProgramIconName)));

    if (isNetworkDirectory(m_setupDirectory)) {
        InitLanguage(LanguageEnglish, kSetupLanguageRowCount, kSetupLanguageTable,
                     readNetworkConfigLanguage(m_setupDirectory));
        setHelpFile();
        if (!arguments.empty()) {
            DialogPrompter prompter(nullptr);
            createClientFromArguments(m_setupDirectory, parseClientArguments(arguments), prompter);
            return 0;
        }
        auto* client = new CClientDlg(m_setupDirectory);
        client->createWindow();
        showMainWindow(client);
        return 1;
    }

    InitLanguage(LanguageEnglish, kSetupLanguageRowCount, kSetupLanguageTable, m_chooseLanguage());
    setHelpFile();
    auto* setup = new CSetupDlg(m_setupDirectory);
    setup->createWindow();
    showMainWindow(setup);
    return 1;
}

} // namespace quorliner
