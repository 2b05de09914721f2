#include "setup/SetupDlg.h"

#include "framework/HelpViewer.h"
#include "setup/DlgInstDir.h"
#include "setup/DlgSetupLanguage.h"
#include "setup/FileList.h"
#include "setup/ProgressDlg.h"
#include "setup/ShellLink.h"
#include "settings/LBDir.h"
#include "support/EventLoop.h"

#include "SetupWindowSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace quorliner::testing {
namespace {

class SetupDialogTest : public SetupFixture {
protected:
    SetupDialogTest() : scopedDialogs(scripted)
    {
        makeMedium({{"quorlin", "program"}, {"hilight.txt", "rules"}}, kSingleListName, "quorlin\r\nhilight.txt\r\n");
        root.write("medium/network.lst", "quorlin\r\nhilight.txt\r\n");
        root.write("medium/english.hlp", "<h1>Help</h1><h2><a name=\"topic-10\">Setup</a></h2>");
    }
    ~SetupDialogTest() override { delete dialog.data(); }

    CSetupDlg& open()
    {
        dialog = new CSetupDlg(medium + "/");
        dialog->createWindow();
        dialog->show();
        return *dialog;
    }

    QAbstractButton* box(int id) const { return dialog->control<QAbstractButton>(id); }
    QString text(int id) const { return controlText(dialog->control(id)); }
    bool enabled(int id) const { return dialog->control(id)->isEnabled(); }
    void setText(int id, const std::string& value) const
    {
        setControlText(dialog->control(id), QString::fromStdString(value));
    }
    void install() const { QTest::mouseClick(dialog->control(CSetupDlg::kInstallButton), Qt::LeftButton); }

    ScriptedDialogs scripted;
    ScopedDialogs scopedDialogs;
    QPointer<CSetupDlg> dialog;
};

TEST_F(SetupDialogTest, OpensOnASingleUserInstallationIntoTheHome)
{
    CSetupDlg& setup = open();
    EXPECT_EQ(setup.windowTitle(), "Quorliner V2.11 Setup");
    EXPECT_TRUE(box(CSetupDlg::kSingleRadio)->isChecked());
    EXPECT_EQ(text(CSetupDlg::kPathEdit).toStdString(), home + "/Quorlin");
    EXPECT_EQ(text(CSetupDlg::kClientEdit).toStdString(), home + "/Quorlin");
    EXPECT_EQ(text(CSetupDlg::kNetworkEdit), "");
    for (const int id : {CSetupDlg::kClientBox, CSetupDlg::kStartMenuBox, CSetupDlg::kDesktopBox})
        EXPECT_TRUE(box(id)->isChecked()) << id;
    EXPECT_TRUE(setup.control<QPushButton>(CSetupDlg::kInstallButton)->isDefault());
    EXPECT_TRUE(text(CSetupDlg::kInformationText).startsWith("Single-User-Installation : (Default)\nUse this"));
    EXPECT_EQ(text(CSetupDlg::kNetworkRadio), "Network-Installation");
    EXPECT_EQ(text(CSetupDlg::kClientBox), "Create Client Path");
    for (const int id : {CSetupDlg::kPathLabel, CSetupDlg::kPathEdit, CSetupDlg::kPathBrowse, CSetupDlg::kStartMenuBox,
                         CSetupDlg::kDesktopBox})
        EXPECT_TRUE(enabled(id)) << id;
    for (const int id : {CSetupDlg::kNetworkLabel, CSetupDlg::kNetworkEdit, CSetupDlg::kNetworkBrowse,
                         CSetupDlg::kClientBox, CSetupDlg::kClientEdit, CSetupDlg::kClientBrowse})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(unnamedControl(&setup), 0);
    EXPECT_EQ(unnamedFocusableControls(&setup), std::vector<std::string>{});
    EXPECT_EQ(accessibleName(setup.control(CSetupDlg::kPathEdit)), "Path");
    EXPECT_EQ(accessibleName(setup.control(CSetupDlg::kClientEdit)), "Create Client Path");
}

TEST_F(SetupDialogTest, EnableRulesRunOncePerStateChangeWhateverChangedIt)
{
    CSetupDlg& setup = open();
    int runs = setup.enableRuleRuns();

    clickBox(box(CSetupDlg::kNetworkRadio));
    EXPECT_EQ(setup.enableRuleRuns(), ++runs);
    EXPECT_FALSE(enabled(CSetupDlg::kPathEdit));
    for (const int id : {CSetupDlg::kNetworkEdit, CSetupDlg::kNetworkBrowse, CSetupDlg::kClientBox,
                         CSetupDlg::kClientEdit, CSetupDlg::kStartMenuBox})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_TRUE(text(CSetupDlg::kInformationText).startsWith("Networkinstallation :\nUse this"));

    // Unchecking the client by key, by an assistive tool and by code.
    box(CSetupDlg::kClientBox)->setFocus();
    QTest::keyClick(box(CSetupDlg::kClientBox), Qt::Key_Space);
    EXPECT_EQ(setup.enableRuleRuns(), ++runs);
    EXPECT_FALSE(box(CSetupDlg::kClientBox)->isChecked());
    for (const int id : {CSetupDlg::kClientEdit, CSetupDlg::kClientBrowse, CSetupDlg::kStartMenuBox,
                         CSetupDlg::kDesktopBox})
        EXPECT_FALSE(enabled(id)) << id;
    pressAccessibly(box(CSetupDlg::kClientBox));
    EXPECT_EQ(setup.enableRuleRuns(), ++runs);
    EXPECT_TRUE(enabled(CSetupDlg::kClientEdit));
    box(CSetupDlg::kClientBox)->setChecked(false);
    EXPECT_EQ(setup.enableRuleRuns(), ++runs);
    EXPECT_FALSE(enabled(CSetupDlg::kDesktopBox));

    // Back to single-user, by an assistive tool; a click on the checked
    // radio changes nothing and runs nothing.
    pressAccessibly(box(CSetupDlg::kSingleRadio));
    EXPECT_EQ(setup.enableRuleRuns(), ++runs);
    clickBox(box(CSetupDlg::kSingleRadio));
    EXPECT_EQ(setup.enableRuleRuns(), runs);
    EXPECT_TRUE(enabled(CSetupDlg::kDesktopBox));
    EXPECT_FALSE(enabled(CSetupDlg::kClientBox));
}

TEST_F(SetupDialogTest, InputProblemsAreToldAndNothingIsInstalled)
{
    CSetupDlg& setup = open();
    const std::string afile = root.write("afile", "x");
    struct Case {
        const char* what;
        bool network;
        std::string path;
        std::string client;
        std::vector<ScriptedDialogs::Answer> answers;
        std::vector<std::string> boxes;
    };
    const std::string deep = root / "no/parent";
    const std::string fresh = root / "fresh";
    for (const Case& c : {
             Case{"empty path", false, "", "", {}, {"Please enter a path !"}},
             Case{"a file", false, afile, "", {}, {"There exists already a file with this name !"}},
             Case{"missing parent", false, deep, "", {ScriptedDialogs::Answer::with(DialogAnswer::Yes)},
                  {"The directory " + deep + " does not exist. Create it ?",
                   "The directory " + deep + " could not be created !"}},
             Case{"declined", false, fresh, "", {ScriptedDialogs::Answer::with(DialogAnswer::No)},
                  {"The directory " + fresh + " does not exist. Create it ?"}},
             Case{"empty network path", true, "", "", {}, {"Please enter a networkpath !"}},
             Case{"empty client path", true, home, "", {}, {"Please enter a clientpath !"}},
             Case{"client in the network directory", true, home, home + "/./", {},
                  {"You can't create the client in networkpath !"}},
         }) {
        SCOPED_TRACE(c.what);
        scripted.clear();
        for (const auto& answer : c.answers)
            scripted.queue(answer);
        box(c.network ? CSetupDlg::kNetworkRadio : CSetupDlg::kSingleRadio)->setChecked(true);
        setText(c.network ? CSetupDlg::kNetworkEdit : CSetupDlg::kPathEdit, c.path);
        setText(CSetupDlg::kClientEdit, c.client);
        install();
        EXPECT_EQ(boxTexts(scripted), c.boxes);
        EXPECT_TRUE(setup.isVisible());
        EXPECT_EQ(text(c.network ? CSetupDlg::kNetworkEdit : CSetupDlg::kPathEdit).toStdString(), c.path);
    }
    EXPECT_FALSE(exists(fresh));
    EXPECT_FALSE(exists(menuEntry()));
    EXPECT_FALSE(exists(home + "/Quorlin.desktop"));
}

TEST_F(SetupDialogTest, SuccessfulInstallationEndsTheSetup)
{
    CSetupDlg& setup = open();
    const std::string target = root / "Quorlin";
    setText(CSetupDlg::kPathEdit, target);
    box(CSetupDlg::kDesktopBox)->setChecked(false);
    scripted.queue(ScriptedDialogs::Answer::with(DialogAnswer::Yes));
    install();
    EXPECT_EQ(boxTexts(scripted), (std::vector<std::string>{"The directory " + target + " does not exist. Create it ?",
                                                             "Installation successfully finished !"}));
    EXPECT_FALSE(setup.isVisible());
    deleteClosedWindows();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(readFile(target + "/quorlin"), "program");
    EXPECT_TRUE(exists(menuEntry()));
    EXPECT_FALSE(exists(desktopEntry()));
}

TEST_F(SetupDialogTest, NetworkInstallationWithItsClient)
{
    open();
    const std::string network = root.makeDirectory("shared");
    const std::string mine = root.makeDirectory("mine");
    box(CSetupDlg::kNetworkRadio)->setChecked(true);
    setText(CSetupDlg::kNetworkEdit, network);
    setText(CSetupDlg::kClientEdit, mine);
    install();
    EXPECT_EQ(boxTexts(scripted), std::vector<std::string>{"Installation successfully finished !"});
    EXPECT_EQ(readFile(network + "/network.cfg"), "network.cfg\r\npreferredLanguage=1\r\n");
    EXPECT_EQ(*parseExec(readDesktopEntry(mine + "/Quorlin.desktop").at("Exec")),
              std::vector<std::string>{network + "/quorlin"});
}

TEST_F(SetupDialogTest, FailedInstallationIsToldAndTheSetupStays)
{
    CSetupDlg& setup = open();
    ::unlink((medium + "/single.lst").c_str());
    setText(CSetupDlg::kPathEdit, root.makeDirectory("target"));
    install();
    EXPECT_EQ(boxTexts(scripted),
              (std::vector<std::string>{"Installation files are missing !", "Installation aborted !"}));
    EXPECT_TRUE(setup.isVisible());
    deleteClosedWindows();
    EXPECT_FALSE(dialog.isNull());
}

TEST_F(SetupDialogTest, BrowseStartsWhereTheEditPointsAndTakesThePickersChoice)
{
    CSetupDlg& setup = open();
    std::vector<std::pair<std::string, bool>> asked;
    std::optional<std::string> answer = "/chosen/Quorlin";
    setup.setDirectoryChooser([&](const std::string& start, bool preferNetwork) {
        asked.emplace_back(start, preferNetwork);
        return answer;
    });
    setup.executeCommand(CSetupDlg::kPathBrowse);
    EXPECT_EQ(text(CSetupDlg::kPathEdit), "/chosen/Quorlin");
    box(CSetupDlg::kNetworkRadio)->setChecked(true);
    answer.reset();
    QTest::mouseClick(setup.control(CSetupDlg::kNetworkBrowse), Qt::LeftButton);
    EXPECT_EQ(text(CSetupDlg::kNetworkEdit), "") << "a cancelled picker changes nothing";
    setup.executeCommand(CSetupDlg::kClientBrowse);
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, bool>>{
                         {home + "/Quorlin", false}, {"", true}, {home + "/Quorlin", false}}));
}

TEST_F(SetupDialogTest, HelpOpensTheSetupTopic)
{
    CSetupDlg& setup = open();
    HelpService help;
    help.setHelpFile(medium + "/english.hlp");
    setup.executeCommand(CSetupDlg::kHelpButton);
    ASSERT_NE(help.viewer(), nullptr);
    EXPECT_TRUE(help.viewer()->hasTopic(10));
}

TEST_F(SetupDialogTest, GermanTextsAndNames)
{
    InitLanguage(LanguageEnglish, kSetupLanguageRowCount, kSetupLanguageTable, LanguageGerman);
    CSetupDlg& setup = open();
    EXPECT_EQ(text(CSetupDlg::kSingleRadio), "Einzelplatzinstallation");
    EXPECT_EQ(text(CSetupDlg::kInstallButton), "Installieren");
    EXPECT_TRUE(text(CSetupDlg::kInformationText).startsWith("Einzelplatzinstallation : (Standard)\n"));
    EXPECT_EQ(accessibleName(setup.control(CSetupDlg::kPathEdit)), "Pfad");
    EXPECT_EQ(accessibleName(setup.control(CSetupDlg::kNetworkEdit)), "Netzwerkpfad");
    EXPECT_EQ(unnamedControl(&setup), 0);
    EXPECT_EQ(unnamedFocusableControls(&setup), std::vector<std::string>{});
    setText(CSetupDlg::kPathEdit, "");
    install();
    EXPECT_EQ(boxTexts(scripted), std::vector<std::string>{"Bitte geben Sie einen Pfad an !"});
}

TEST_F(SetupDialogTest, LanguageChoiceStartsOnGerman)
{
    CDlgSetupLanguage choice;
    choice.createWindow();
    EXPECT_EQ(choice.windowTitle(), "Quorliner");
    EXPECT_TRUE(choice.control<QRadioButton>(CDlgSetupLanguage::kGermanButton)->isChecked());
    EXPECT_EQ(unnamedControl(&choice), 0);
    choice.show();
    EXPECT_EQ(unnamedFocusableControls(&choice), std::vector<std::string>{});
    choice.executeCommand(kIdOk);
    EXPECT_EQ(choice.chosenLanguage(), LanguageGerman);
    clickBox(choice.control<QRadioButton>(CDlgSetupLanguage::kEnglishButton));
    choice.executeCommand(kIdOk);
    EXPECT_EQ(choice.chosenLanguage(), LanguageEnglish);
}

class ProgressDialogTest : public SetupDialogTest {};

TEST_F(ProgressDialogTest, ShowsWhatTheWorkerPostsAndCancelWaitsForIt)
{
    InstallRequest request;
    std::atomic<bool> workerSawAbort{false};
    InstallProgressDialog progress(nullptr, request, [&](InstallRequest& running, InstallReporter& reporter) {
        reporter.status("Copying files ...");
        reporter.bar(42);
        // Holds until Cancel, which sets the flag and waits for the worker.
        running.abort.wait(0);
        workerSawAbort = true;
    });
    progress.createWindow();
    progress.show();
    EXPECT_EQ(progress.windowTitle(), "Quorliner is being installed ...");
    ASSERT_TRUE(waitUntil([&] { return progress.progressBar()->value() == 42; }));
    EXPECT_EQ(progress.statusText()->text(), "Copying files ...");
    EXPECT_EQ(unnamedControl(&progress), 0);
    EXPECT_EQ(unnamedFocusableControls(&progress), std::vector<std::string>{});
    EXPECT_EQ(accessibleName(progress.statusText()), "Copying files ...");

    QTest::mouseClick(progress.control(kIdCancel), Qt::LeftButton);
    EXPECT_TRUE(workerSawAbort) << "the dialog closes only after its worker has ended";
    EXPECT_EQ(progress.result(), kIdCancel);
    EXPECT_TRUE(request.unsuccessful());
}

TEST_F(ProgressDialogTest, WorkersMessageIsReadBeforeTheDialogCloses)
{
    InstallRequest request;
    InstallProgressDialog progress(nullptr, request, [](InstallRequest& running, InstallReporter& reporter) {
        reporter.message("Installation files are missing !");
        running.failed = true;
    });
    EXPECT_EQ(progress.runModal(), kIdOk);
    EXPECT_EQ(boxTexts(scripted), std::vector<std::string>{"Installation files are missing !"});
    EXPECT_TRUE(request.unsuccessful());
}

class InstallDirPickerTest : public SetupDialogTest {
protected:
    LibCDlgInstDir& openPicker(const std::string& start)
    {
        picker = std::make_unique<LibCDlgInstDir>(nullptr, start, false, "Quorlin", medium + "/icons/", prompter,
                                                  [this] {
                                                      return std::vector<platform::DriveRoot>{
                                                          {"/", platform::DriveType::Fixed},
                                                          {root.directory(), platform::DriveType::Fixed}};
                                                  });
        picker->createWindow();
        picker->show();
        return *picker;
    }
    QString folder() const { return controlText(picker->control(LibCDlgInstDir::kFolderEdit)); }

    RecordingPrompter prompter;
    std::unique_ptr<LibCDlgInstDir> picker;
};

TEST_F(InstallDirPickerTest, ProposesTheProgramsFolderInTheCurrentDirectory)
{
    root.makeDirectory("apps/tools");
    LibCDlgInstDir& dlg = openPicker(root / "apps");
    EXPECT_EQ(dlg.windowTitle(), "Select Directories");
    EXPECT_EQ(folder().toStdString(), root.directory() + "Quorlin") << "starts on the drive, not in the directory";
    EXPECT_EQ(unnamedControl(&dlg), 0);
    EXPECT_EQ(unnamedFocusableControls(&dlg), std::vector<std::string>{});

    CLBDir* list = dlg.directoryList();
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->nodeAt(row)->name == "apps")
            list->selectRow(row);
    }
    QTest::mouseClick(dlg.control(LibCDlgInstDir::kOpenButton), Qt::LeftButton);
    EXPECT_EQ(folder().toStdString(), root / "apps/Quorlin");

    // OK asks to create the proposed folder: Cancel keeps the picker open,
    // Yes creates it and ends with it.
    prompter.answers = {PromptAnswer::Cancel, PromptAnswer::Yes};
    dlg.executeCommand(kIdOk);
    EXPECT_TRUE(dlg.isVisible());
    dlg.executeCommand(kIdOk);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), kIdOk);
    EXPECT_EQ(dlg.resultPath(), root / "apps/Quorlin");
    EXPECT_TRUE(isDirectory(root / "apps/Quorlin"));
}

TEST_F(InstallDirPickerTest, DeclinedFolderCancelsThePicker)
{
    LibCDlgInstDir& dlg = openPicker(root / "apps");
    prompter.answers = {PromptAnswer::No};
    dlg.executeCommand(kIdOk);
    EXPECT_EQ(dlg.result(), kIdCancel);
    EXPECT_EQ(dlg.resultPath(), "");
    EXPECT_EQ(prompter.questions.size(), 1u);
}

} // namespace
} // namespace quorliner::testing
