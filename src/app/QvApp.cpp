#include "app/QvApp.h"

#include "app/DlgSelLanguage.h"
#include "config/QvConfig.h"
#include "framework/Dialogs.h"
#include "framework/EndRequests.h"
#include "framework/HelpViewer.h"
#include "framework/SystemColors.h"
#include "language/LanguageTable.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QScreen>

#include <cassert>

#include <sys/stat.h>

namespace quorliner {

namespace {

constexpr int kHighestLanguage = LanguageEnglish;
// The configuration's language before one was ever chosen. Any other value,
// even another negative one from a hand-edited file, is a choice made and
// is only brought into range.
constexpr int kNoLanguageChosen = -1;

CQvApp* g_application = nullptr;

ScreenRect desktopRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {0, 0, 1024, 768};
    const QRect desktop = screen->virtualGeometry();
    return {desktop.left(), desktop.top(), desktop.left() + desktop.width(), desktop.top() + desktop.height()};
}

// The same directory under two names (a bind mount, another spelling of
// the path) is still the same directory.
bool sameDirectory(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

void CQvApp::MessageBoxReporter::reportMessage(const std::string& text)
{
    dialogs().messageBox(nullptr, text);
}

CQvApp::CQvApp(std::string programDirectory) : CommandTarget(this), m_programDirectory(std::move(programDirectory))
{
    assert(g_application == nullptr && "one application object at a time");
    g_application = this;
    setApplicationTarget(this);
}

CQvApp::~CQvApp()
{
    delete m_dialog.data();
    if (g_application == this)
        g_application = nullptr;
}

CQvApp* CQvApp::instance()
{
    return g_application;
}

const DispatchTable* CQvApp::dispatchTable() const
{
    // Shift+F1 (57669) is bound to the key but has no handler: it does
    // nothing.
    static const auto table =
        CommandMap<CQvApp>().command(CQvDialog::kFocusHelpCommand, &CQvApp::OnHelpForFocus);
    return &table;
}

bool CQvApp::startedFromProgramDirectory() const
{
    return sameDirectory(platform::joinPath(platform::currentDirectory(), ""), m_programDirectory);
}

int CQvApp::chooseLanguage() const
{
    CDlgSelLanguage choice;
    choice.runModal();
    return choice.chosenLanguage();
}

int CQvApp::InitInstance()
{
    // The program ends when the search dialog is gone, not when the last
    // window closes (the language choice is the only one for a moment).
    QApplication::setQuitOnLastWindowClosed(false);
    if (m_programDirectory.empty())
        m_programDirectory = platform::programDirectory();
    if (!platform::endsWithSeparator(m_programDirectory))
        m_programDirectory += platform::kPathSeparator;

    m_config = std::make_unique<CQvConfig>(systemColors(), m_programDirectory, m_reporter);
    m_config->setNetworkInstallation(platform::fileExists(m_programDirectory + kNetworkMarker));

    // On a network installation every user starts from a client directory
    // of their own, never from the shared program directory.
    if (m_config->networkInstallation() && startedFromProgramDirectory()) {
        dialogs().messageBox(nullptr, kNetworkStartMessage);
        return 0;
    }

    m_config->readConfiguration(desktopRect());

    if (m_config->language() == kNoLanguageChosen)
        m_config->setLanguage(chooseLanguage());
    InitLanguage(kHighestLanguage, kMainLanguageRowCount, kMainLanguageTable, m_config->language());

    m_helpFilePath = m_programDirectory + (CurrentLanguage() != LanguageGerman ? kEnglishHelpFile : kGermanHelpFile);
    m_help = std::make_unique<HelpService>();
    m_help->setHelpFile(m_helpFilePath);

    dialogs().setApplicationTitle(kApplicationTitle);

    auto* dialog = new CQvDialog(*m_config);
    dialog->setResultWindowFactory(m_resultFactory);
    m_dialog = dialog;
    // The program runs as long as the search dialog exists.
    connect(dialog, &QObject::destroyed, QCoreApplication::instance(), &QCoreApplication::quit);
    dialog->createWindow();
    dialog->show();
    dialog->update();
    // Ending every event loop, open questions included, returns to the one
    // of main, whose end runs ExitInstance like a Close of the dialog.
    m_endRequests = std::make_unique<EndRequests>([] { QCoreApplication::exit(0); }, [this] { saveSettingsNow(); });
    return 1;
}

int CQvApp::ExitInstance()
{
    // An event loop ended from outside (the session ending) still stores
    // the dialog's state first.
    if (CQvDialog* dialog = m_dialog.data()) {
        dialog->OnClose();
        delete dialog;
    }
    if (m_config)
        m_config->writeConfiguration();
    m_endRequests.reset();
    m_help.reset();
    m_config.reset();
    m_helpFilePath.clear();
    return 0;
}

void CQvApp::saveSettingsNow()
{
    if (!m_config)
        return;
    if (CQvDialog* dialog = m_dialog.data())
        dialog->storeSettings();
    m_config->writeConfiguration();
}

void CQvApp::applySettings()
{
    if (CQvDialog* dialog = m_dialog.data())
        dialog->applySettings();
}

void CQvApp::showHelpContents()
{
    if (m_help)
        m_help->showContents();
}

void CQvApp::OnHelpForFocus()
{
    if (m_help)
        m_help->showHelpForFocusedControl();
}

} // namespace quorliner
