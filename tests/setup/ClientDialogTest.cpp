#include "setup/ClientDlg.h"

#include "setup/ClientSetup.h"
#include "setup/NetworkConfig.h"
#include "setup/QuorUpApp.h"
#include "setup/SetupDlg.h"

#include "SetupWindowSupport.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace quorliner::testing {
namespace {

class ClientDialogTest : public SetupFixture {
protected:
    ClientDialogTest() : scopedDialogs(scripted)
    {
        network = root.makeDirectory("net");
        root.write("net/network.cfg", formatNetworkConfig(1));
    }
    ~ClientDialogTest() override { delete dialog.data(); }

    CClientDlg& open()
    {
        dialog = new CClientDlg(network + "/");
        dialog->createWindow();
        dialog->show();
        return *dialog;
    }

    QAbstractButton* box(int id) const { return dialog->control<QAbstractButton>(id); }
    bool enabled(int id) const { return dialog->control(id)->isEnabled(); }
    void setPath(const std::string& path) const
    {
        setControlText(dialog->control(CClientDlg::kPathEdit), QString::fromStdString(path));
    }
    void execute() const { QTest::mouseClick(dialog->control(CClientDlg::kExecuteButton), Qt::LeftButton); }

    std::string network;
    ScriptedDialogs scripted;
    ScopedDialogs scopedDialogs;
    QPointer<CClientDlg> dialog;
};

TEST_F(ClientDialogTest, OpensOnCreatingAClientInTheHome)
{
    CClientDlg& client = open();
    EXPECT_EQ(client.windowTitle(), "Quorliner Client Setup");
    for (const int id : {CClientDlg::kCreateRadio, CClientDlg::kStartMenuBox, CClientDlg::kDesktopBox})
        EXPECT_TRUE(box(id)->isChecked()) << id;
    EXPECT_EQ(controlText(client.control(CClientDlg::kPathEdit)).toStdString(), home + "/Quorlin");
    EXPECT_TRUE(client.control<QPushButton>(CClientDlg::kExecuteButton)->isDefault());
    EXPECT_FALSE(enabled(CClientDlg::kRemoveRadio)) << "no client there yet";
    EXPECT_EQ(unnamedControl(&client), 0);
    EXPECT_EQ(unnamedFocusableControls(&client), std::vector<std::string>{});
    EXPECT_EQ(accessibleName(client.control(CClientDlg::kPathEdit)), "Clientpath");
}

TEST_F(ClientDialogTest, NetworkDirectoryIsRefusedAsClient)
{
    open();
    setPath(network);
    execute();
    EXPECT_EQ(boxTexts(scripted), std::vector<std::string>{"You can't create the client in networkpath !"});
    EXPECT_FALSE(exists(network + "/Quorlin.desktop"));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ClientDialogTest, CreatedClientEndsTheSetupAndCanBeRemovedLater)
{
    open();
    const std::string mine = root / "mine";
    setPath(mine);
    box(CClientDlg::kStartMenuBox)->setChecked(false);
    scripted.queue(ScriptedDialogs::Answer::with(DialogAnswer::Yes));
    execute();
    EXPECT_EQ(boxTexts(scripted), (std::vector<std::string>{"The directory " + mine + " does not exist. Create it ?",
                                                             "Installation successfully finished !"}));
    deleteClosedWindows();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(isClientDirectory(mine));
    EXPECT_FALSE(exists(menuEntry()));
    EXPECT_TRUE(exists(desktopEntry()));

    // Opened again: the path leaves the edit, and removal is offered.
    scripted.clear();
    CClientDlg& client = open();
    int runs = client.updateRuleRuns();
    setPath(mine);
    QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(client.control(CClientDlg::kPathEdit), &leaving);
    EXPECT_EQ(client.updateRuleRuns(), ++runs) << "leaving the edit runs the rule";
    ASSERT_TRUE(enabled(CClientDlg::kRemoveRadio));

    clickBox(box(CClientDlg::kRemoveRadio));
    EXPECT_EQ(client.updateRuleRuns(), ++runs);
    EXPECT_FALSE(enabled(CClientDlg::kStartMenuBox));
    EXPECT_FALSE(enabled(CClientDlg::kDesktopBox));
    pressAccessibly(box(CClientDlg::kCreateRadio));
    EXPECT_EQ(client.updateRuleRuns(), ++runs);
    EXPECT_TRUE(enabled(CClientDlg::kDesktopBox));
    box(CClientDlg::kRemoveRadio)->setChecked(true);
    EXPECT_EQ(client.updateRuleRuns(), ++runs);

    root.write("mine/Quorlin.cfg", "Quorlin.cfg\r\n");
    execute();
    EXPECT_EQ(boxTexts(scripted), std::vector<std::string>{"Clientpath successfully deleted !"});
    EXPECT_FALSE(exists(mine));
    EXPECT_FALSE(exists(desktopEntry()));
    EXPECT_TRUE(client.isVisible()) << "the dialog stays after a removal";
    EXPECT_TRUE(box(CClientDlg::kCreateRadio)->isChecked());
    EXPECT_FALSE(enabled(CClientDlg::kRemoveRadio));
}

TEST_F(ClientDialogTest, BrowseReplacesThePathAndUpdates)
{
    CClientDlg& client = open();
    const std::string existing = root.makeDirectory("existing");
    ASSERT_TRUE(createClientLinks(network, existing, false, false));
    std::vector<std::string> asked;
    client.setDirectoryChooser([&](const std::string& start) {
        asked.push_back(start);
        return std::optional<std::string>(existing);
    });
    client.executeCommand(CClientDlg::kBrowseButton);
    EXPECT_EQ(asked, std::vector<std::string>{home + "/Quorlin"});
    EXPECT_EQ(controlText(client.control(CClientDlg::kPathEdit)).toStdString(), existing);
    EXPECT_TRUE(enabled(CClientDlg::kRemoveRadio));
}

class SetupStartTest : public ClientDialogTest {};

TEST_F(SetupStartTest, FromTheMediumTheLanguageIsAskedFirst)
{
    const std::string mediumDirectory = medium + "/";
    CQuorUpApp app(mediumDirectory);
    int asked = 0;
    app.setLanguageChooser([&] {
        ++asked;
        return 1;
    });
    ASSERT_EQ(app.InitInstance({}), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_NE(dynamic_cast<CSetupDlg*>(app.mainWindow()), nullptr);
    EXPECT_EQ(app.helpFilePath(), mediumDirectory + "english.hlp");
    EXPECT_EQ(dialogs().applicationTitle(), "Quorliner Setup");
}

TEST_F(SetupStartTest, FromANetworkDirectoryTheLanguageComesFromItsFile)
{
    struct Case {
        const char* file;
        const char* caption;
        const char* help;
    };
    for (const Case& c : {Case{"network.cfg\r\npreferredLanguage=1\r\n", "Quorliner Client Setup", "english.hlp"},
                          Case{"network.cfg\r\npreferredLanguage=0\r\n", "Quorliner Arbeitsplatz Setup", "quorlin.hlp"},
                          Case{"broken\r\npreferredLanguage=1\r\n", "Quorliner Arbeitsplatz Setup", "quorlin.hlp"}}) {
        root.write("net/network.cfg", c.file);
        CQuorUpApp app(network);
        app.setLanguageChooser([] {
            ADD_FAILURE() << "a network installation never asks";
            return 1;
        });
        ASSERT_EQ(app.InitInstance({}), 1);
        ASSERT_NE(app.mainWindow(), nullptr);
        EXPECT_EQ(app.mainWindow()->windowTitle(), c.caption);
        EXPECT_EQ(app.helpFilePath(), network + "/" + c.help);
    }
}

TEST_F(SetupStartTest, ArgumentsCreateAClientWithoutAWindow)
{
    CQuorUpApp app(network);
    const std::string mine = root / "mine";
    EXPECT_EQ(app.InitInstance({"s", mine}), 0);
    EXPECT_EQ(app.mainWindow(), nullptr);
    EXPECT_TRUE(scripted.questions().empty());
    EXPECT_TRUE(isClientDirectory(mine));
    EXPECT_TRUE(exists(desktopEntry()));
    EXPECT_FALSE(exists(menuEntry()));
}

} // namespace
} // namespace quorliner::testing
