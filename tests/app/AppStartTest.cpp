#include "app/AppTestSupport.h"

#include "app/DlgSelLanguage.h"
#include "app/QvApp.h"
#include "framework/Controls.h"
#include "framework/HelpViewer.h"
#include "framework/ScriptedDialogs.h"
#include "language/LanguageTable.h"
#include "settings/ColorControls.h"
#include "settings/OptionsSheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <csignal>

#include <map>
#include <sstream>

namespace quorliner::testing {
namespace {

// A program directory and a separate work directory (the current one) for
// every test; nothing of the real home directory is touched.
class AppStartTest : public ::testing::Test {
protected:
    AppStartTest() { writeFile(programDir.file("hilight.txt"), ""); }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& question : scripted.questions())
            texts.push_back(question.text);
        return texts;
    }

    // Closes the search dialog as the user does and lets the loop's end run.
    static void closeProgram(CQvApp& app)
    {
        ASSERT_NE(app.mainDialog(), nullptr);
        app.mainDialog()->executeCommand(kIdCancel);
        processEvents();
        EXPECT_EQ(app.mainDialog(), nullptr);
        app.ExitInstance();
    }

    TempDir programDir;
    TempDir workDir;
    CurrentDirectoryGuard inWorkDir{workDir.path()};
    ScriptedDialogs scripted;
    ScopedDialogs scope{scripted};
};

TEST_F(AppStartTest, FirstStartAsksForTheLanguageWithEnglishPreselected)
{
    bool englishPreselected = false;
    const ModalWatch answer = whenModal<CDlgSelLanguage>([&](CDlgSelLanguage& choice) {
        englishPreselected = choice.control<QAbstractButton>(CDlgSelLanguage::kEnglishButton)->isChecked();
        EXPECT_EQ(choice.windowTitle().toStdString(), "Quorliner");
        choice.control<QAbstractButton>(CDlgSelLanguage::kGermanButton)->click();
        choice.executeCommand(kIdOk);
    });
    CQvApp app(programDir.directory());
    ASSERT_EQ(app.InitInstance(), 1);

    EXPECT_TRUE(englishPreselected);
    EXPECT_EQ(app.config().language(), LanguageGerman);
    EXPECT_EQ(CurrentLanguage(), LanguageGerman);
    EXPECT_EQ(app.helpFilePath(), programDir.directory() + "quorlin.hlp");
    EXPECT_EQ(controlText(app.mainDialog()->control(211)).toStdString(), "Dateiname");
    EXPECT_EQ(app.mainDialog()->windowTitle().toStdString(), "Quorliner V2.11");
    EXPECT_TRUE(app.mainDialog()->isVisible());
    EXPECT_TRUE(messages().empty());

    closeProgram(app);
    EXPECT_NE(readFile(programDir.file("Quorlin.cfg")).find("\r\nLanguage=0\r\n"), std::string::npos);
}

TEST_F(AppStartTest, LanguageChoiceClosedWithoutOkKeepsEnglish)
{
    const ModalWatch answer = whenModal<CDlgSelLanguage>([](CDlgSelLanguage& choice) {
        choice.control<QAbstractButton>(CDlgSelLanguage::kGermanButton)->click();
        static_cast<QDialog&>(choice).reject();
    });
    CQvApp app(programDir.directory());
    ASSERT_EQ(app.InitInstance(), 1);
    EXPECT_EQ(app.config().language(), LanguageEnglish);
    EXPECT_EQ(app.helpFilePath(), programDir.directory() + "english.hlp");
    EXPECT_EQ(controlText(app.mainDialog()->control(211)).toStdString(), "Filenamepattern");
    closeProgram(app);
}

TEST_F(AppStartTest, StoredLanguageSkipsTheChoice)
{
    writeFile(workDir.file("Quorlin.cfg"), "QVCONFIG\r\nLanguage=1\r\n");
    bool asked = false;
    const ModalWatch answer = whenModal<CDlgSelLanguage>([&](CDlgSelLanguage& choice) {
        asked = true;
        static_cast<QDialog&>(choice).reject();
    });
    CQvApp app(programDir.directory());
    ASSERT_EQ(app.InitInstance(), 1);
    processEvents();
    EXPECT_FALSE(asked);
    EXPECT_EQ(CurrentLanguage(), LanguageEnglish);
    closeProgram(app);
}

TEST_F(AppStartTest, OnlyAnUnchosenLanguageAsksAndOtherStoredValuesAreBroughtIntoRange)
{
    struct Case {
        const char* stored;
        bool asked;
        int language;
        const char* helpFile;
    };
    const Case cases[] = {
        {"-1", true, LanguageEnglish, "english.hlp"},
        {"-2", false, LanguageGerman, "quorlin.hlp"},
        {"0", false, LanguageGerman, "quorlin.hlp"},
        {"7", false, LanguageEnglish, "english.hlp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        writeFile(workDir.file("Quorlin.cfg"), std::string("QVCONFIG\r\nLanguage=") + c.stored + "\r\n");
        bool asked = false;
        const ModalWatch answer = whenModal<CDlgSelLanguage>([&](CDlgSelLanguage& choice) {
            asked = true;
            choice.executeCommand(kIdOk);
        });
        CQvApp app(programDir.directory());
        ASSERT_EQ(app.InitInstance(), 1);
        processEvents();
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(CurrentLanguage(), c.language);
        EXPECT_EQ(app.helpFilePath(), programDir.directory() + c.helpFile);
        closeProgram(app);
    }
}

TEST_F(AppStartTest, NetworkInstallationStartedFromItsProgramDirectoryEndsAndWritesNothing)
{
    writeFile(programDir.file("network.cfg"), "network.cfg\r\npreferredLanguage=1\r\n");
    CurrentDirectoryGuard inProgramDir(programDir.path());
    {
        CQvApp app(programDir.directory());
        EXPECT_EQ(app.InitInstance(), 0);
        EXPECT_EQ(app.mainDialog(), nullptr);
    }
    EXPECT_EQ(messages(), std::vector<std::string>{CQvApp::kNetworkStartMessage});
    EXPECT_FALSE(std::filesystem::exists(programDir.file("Quorlin.cfg")));
}

TEST_F(AppStartTest, NetworkClientTakesTheInstallationsLanguageAndKeepsItsOwnSettings)
{
    // A program directory with a blank in its name.
    const std::string installed = programDir.makeDirectory("Quorliner Prog") + "/";
    writeFile(installed + "hilight.txt", "");
    writeFile(installed + "network.cfg", "network.cfg\r\npreferredLanguage=0\r\n");
    CQvApp app(installed);
    ASSERT_EQ(app.InitInstance(), 1);
    EXPECT_TRUE(app.config().networkInstallation());
    EXPECT_EQ(CurrentLanguage(), LanguageGerman);
    EXPECT_EQ(app.helpFilePath(), installed + "quorlin.hlp");
    closeProgram(app);
    EXPECT_TRUE(std::filesystem::exists(workDir.file("Quorlin.cfg")));
    EXPECT_FALSE(std::filesystem::exists(installed + "Quorlin.cfg"));
}

TEST_F(AppStartTest, HelpButtonAndF1OpenTheHelpFileOfTheLanguage)
{
    writeFile(workDir.file("Quorlin.cfg"), "QVCONFIG\r\nLanguage=1\r\n");
    writeFile(programDir.file("english.hlp"),
               "<html><body><h1>Contents</h1><h2 id=\"topic-105\">Filenamepattern</h2></body></html>");
    CQvApp app(programDir.directory());
    ASSERT_EQ(app.InitInstance(), 1);
    CQvDialog& dialog = *app.mainDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 1000));

    dialog.executeCommand(CQvDialog::kHelpButton);
    HelpService* help = HelpService::current();
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->viewer(), nullptr);
    EXPECT_TRUE(help->viewer()->isVisible());
    EXPECT_EQ(help->viewer()->loadedFile().toStdString(), programDir.file("english.hlp"));
    help->window()->close();

    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 1000));
    QWidget* patterns = dialog.control(CQvDialog::kPatternBox);
    patterns->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_TRUE(help->viewer()->isVisible());
    closeProgram(app);
}

TEST_F(AppStartTest, SettingsFileProblemsAreShownAsMessageBoxes)
{
    writeFile(workDir.file("Quorlin.cfg"), "NOCONFIG\r\nLanguage=1\r\n");
    const ModalWatch answer = whenModal<CDlgSelLanguage>([](CDlgSelLanguage& choice) { choice.executeCommand(kIdOk); });
    CQvApp app(programDir.directory());
    ASSERT_EQ(app.InitInstance(), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"Quorlin.cfgis no Quorliner-Config-File !"});
    EXPECT_EQ(scripted.questions().front().title, "Quorliner V2.11");
    closeProgram(app);
}

TEST_F(AppStartTest, CloseStoresTheDialogsStateAndTheNextStartShowsIt)
{
    {
        const ModalWatch answer =
            whenModal<CDlgSelLanguage>([](CDlgSelLanguage& choice) { choice.executeCommand(kIdOk); });
        CQvApp app(programDir.directory());
        ASSERT_EQ(app.InitInstance(), 1);
        CQvDialog& dialog = *app.mainDialog();
        dialog.move(140, 90);
        dialog.control<QComboBox>(CQvDialog::kPatternBox)->setEditText(QStringLiteral("*.cpp,*.h"));
        dialog.control<QComboBox>(CQvDialog::kSearchTextBox)->setEditText(QStringLiteral("Grüße, \"quoted\"=1"));
        dialog.control<QComboBox>(CQvDialog::kPathBox)->setEditText(QString::fromStdString(workDir.path()));
        dialog.control<QAbstractButton>(CQvDialog::kCaseSensitiveBox)->setChecked(true);
        dialog.control<QAbstractButton>(CQvDialog::kSubdirectoriesBox)->setChecked(false);
        closeProgram(app);
    }
    ASSERT_TRUE(std::filesystem::exists(programDir.file("Quorlin.cfg")));

    CQvApp app(programDir.directory());
    ASSERT_EQ(app.InitInstance(), 1);
    CQvDialog& dialog = *app.mainDialog();
    EXPECT_EQ(dialog.pos(), QPoint(140, 90));
    EXPECT_EQ(dialog.control<QComboBox>(CQvDialog::kPatternBox)->currentText().toStdString(), "*.cpp,*.h");
    EXPECT_EQ(dialog.control<QComboBox>(CQvDialog::kSearchTextBox)->currentText().toStdString(),
              "Grüße, \"quoted\"=1");
    EXPECT_EQ(dialog.control<QComboBox>(CQvDialog::kPathBox)->currentText().toStdString(), workDir.path());
    EXPECT_TRUE(dialog.control<QAbstractButton>(CQvDialog::kCaseSensitiveBox)->isChecked());
    // The settings file keeps no subdirectory state: the box starts ticked.
    EXPECT_TRUE(dialog.control<QAbstractButton>(CQvDialog::kSubdirectoriesBox)->isChecked());
    closeProgram(app);
}

// What the options sheet stores is written at exit and is there at the next
// start; the language chosen there speaks only from then on.
TEST_F(AppStartTest, OptionsOfOneRunAreTheSettingsOfTheNext)
{
    const FontDescription listFont{.faceName = "DejaVu Serif", .height = -17, .weight = 700};
    const RgbColor mixed{200, 100, 50};
    constexpr int slot = 17;
    {
        const ModalWatch language =
            whenModal<CDlgSelLanguage>([](CDlgSelLanguage& choice) { choice.executeCommand(kIdOk); });
        CQvApp app(programDir.directory());
        ASSERT_EQ(app.InitInstance(), 1);
        scripted.queue(ScriptedDialogs::Answer::choosing(listFont));
        const ModalWatch options = whenModal<CPSOption>([&](CPSOption& sheet) {
            CDlgOption& general = sheet.generalPage();
            findControl<QAbstractButton>(&general, CDlgOption::kGermanRadio)->click();
            findControl<QLineEdit>(&general, CDlgOption::kSaveCountEdit)->setText(QStringLiteral("7"));

            sheet.setActivePage(CPSOption::ColorsPage);
            CPPQuorlinColor& colors = sheet.colorsPage();
            colors.slotButton(slot)->click();
            findControl<QSlider>(&colors, CPPColor::kRedBar)->setValue(mixed.red);
            findControl<QSlider>(&colors, CPPColor::kGreenBar)->setValue(mixed.green);
            findControl<QSlider>(&colors, CPPColor::kBlueBar)->setValue(mixed.blue);
            colors.roleList()->selectRow(RoleHitListText);
            findControl<QAbstractButton>(&colors, CPPColor::kUseColorButton)->click();

            sheet.setActivePage(CPSOption::FontsPage);
            findControl<QAbstractButton>(&sheet.fontsPage(), CPPFont::kRows[CPPFont::FileListRow].button)->click();
            sheet.executeCommand(kIdOk);
        });
        app.mainDialog()->executeCommand(CQvDialog::kOptionsButton);
        EXPECT_EQ(CurrentLanguage(), LanguageEnglish);
        EXPECT_EQ(app.mainDialog()->control(CQvDialog::kOptionsButton)->property("text").toString(),
                  QStringLiteral("Options"));
        closeProgram(app);
    }

    // The lines as the file holds them: colours as 0x00BBGGRR, the free
    // slots from 16 on, the roles as foreground,background pairs.
    std::istringstream lines(readFile(programDir.file("Quorlin.cfg")));
    const auto field = [](const std::string& line, int index) {
        std::istringstream fields(line);
        std::string value;
        for (int i = 0; i <= index; ++i)
            std::getline(fields, value, ',');
        return value;
    };
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    EXPECT_EQ(values["Language"], "0");
    EXPECT_EQ(values["SaveCount"], "7");
    EXPECT_EQ(field(values["NewColor"], slot - 16), std::to_string(mixed.red + mixed.green * 256 + mixed.blue * 65536));
    EXPECT_EQ(field(values["ColorTable"], 2 * RoleHitListText), std::to_string(slot));
    EXPECT_EQ(values["DateiFont"].substr(0, values["DateiFont"].find(",0,0,0,0")), "DejaVu Serif,-17,0,0,0,700");

    bool asked = false;
    const ModalWatch language = whenModal<CDlgSelLanguage>([&](CDlgSelLanguage& choice) {
        asked = true;
        choice.executeCommand(kIdOk);
    });
    CQvApp app(programDir.directory());
    ASSERT_EQ(app.InitInstance(), 1);
    EXPECT_FALSE(asked);
    EXPECT_EQ(CurrentLanguage(), LanguageGerman);
    EXPECT_EQ(app.mainDialog()->control(CQvDialog::kOptionsButton)->property("text").toString(),
              QStringLiteral("&Einstellungen"));
    const CQvConfig& config = app.config();
    EXPECT_EQ(config.saveCount(), 7);
    EXPECT_EQ(config.colorPalette().color(slot), mixed);
    EXPECT_EQ(config.roleSlot(RoleHitListText, RoleForeground), slot);
    EXPECT_EQ(config.fileListFont(), listFont);
    closeProgram(app);
}

// The end of a session as the system asks for it: the loop ends, the
// searches stop, the windows close and the settings are written as after
// Close.
TEST_F(AppStartTest, EndSignalsStopTheSearchesAndWriteTheSettings)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove(programDir.file("Quorlin.cfg"));
        writeFile(workDir.file("Quorlin.cfg"), "QVCONFIG\r\nLanguage=1\r\n");
        std::vector<std::string> log;
        CQvApp app(programDir.directory());
        app.setResultWindowFactory([&log](ResultHost& host, std::unique_ptr<SearchRequest> request) {
            return new FakeResultWindow(host, std::move(request), log);
        });
        ASSERT_EQ(app.InitInstance(), 1);
        CQvDialog& dialog = *app.mainDialog();
        dialog.control<QComboBox>(CQvDialog::kPatternBox)->setEditText(QStringLiteral("*.txt"));
        dialog.control<QComboBox>(CQvDialog::kSearchTextBox)->setEditText(QStringLiteral("needle"));
        dialog.control<QComboBox>(CQvDialog::kPathBox)->setEditText(QString::fromStdString(workDir.path()));
        dialog.executeCommand(CQvDialog::kStartSearchButton);
        dialog.control<QComboBox>(CQvDialog::kSearchTextBox)->setEditText(QStringLiteral("typed, not searched"));

        QTimer::singleShot(0, [signal] { std::raise(signal); });
        QApplication::exec();
        app.ExitInstance();

        EXPECT_EQ(log, (std::vector<std::string>{"created needle", "stopped needle", "destroyed needle"}));
        EXPECT_TRUE(messages().empty());
        const std::string written = readFile(programDir.file("Quorlin.cfg"));
        EXPECT_NE(written.find("\r\nSearchText=2\r\ntyped, not searched\r\nneedle\r\n"), std::string::npos);
    }
}

TEST_F(AppStartTest, SaveRequestOfTheSessionWritesTheSettingsAndKeepsTheWindowOpen)
{
    writeFile(workDir.file("Quorlin.cfg"), "QVCONFIG\r\nLanguage=1\r\n");
    CQvApp app(programDir.directory());
    ASSERT_EQ(app.InitInstance(), 1);
    app.mainDialog()->control<QComboBox>(CQvDialog::kPatternBox)->setEditText(QStringLiteral("*.txt"));
    app.saveSettingsNow();
    EXPECT_NE(readFile(programDir.file("Quorlin.cfg")).find("\r\nFileName=1\r\n*.txt\r\n"), std::string::npos);
    ASSERT_NE(app.mainDialog(), nullptr);
    EXPECT_TRUE(app.mainDialog()->isVisible());
    closeProgram(app);
}

} // namespace
} // namespace quorliner::testing
