#include "framework/Dialog.h"
#include "framework/Menus.h"
#include "language/LanguageTable.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace quorliner {
namespace {

const DialogTemplate kCommandTemplate = {
    900, 200, 60, "Helv", 8, "Befehle",
    {
        {105, ControlKind::ComboBox, 2, 2, 120, 60, ""},
        {116, ControlKind::DefaultPushButton, 2, 20, 50, 14, "&Suche beginnen"},
        {122, ControlKind::PushButton, 60, 20, 50, 14, "&Einstellungen"},
        {1201, ControlKind::PushButton, 2, 40, 20, 14, "1"},
        {1203, ControlKind::PushButton, 30, 40, 20, 14, "3"},
        {2, ControlKind::PushButton, 120, 40, 50, 14, "&Beenden"},
    },
};

// Everything a handler saw, in order: command numbers, and the base table's
// and the application's commands marked by offsets.
class CommandDialog : public Dialog {
public:
    explicit CommandDialog(QWidget* parent = nullptr) : Dialog(&kCommandTemplate, parent)
    {
        setAccelerators({
            Accelerator::keyCode(Qt::Key_S, Qt::AltModifier, 116),
            // Alt+E is also the mnemonic of "&Einstellungen" (122): the table wins.
            Accelerator::keyCode(Qt::Key_E, Qt::AltModifier, 2),
            Accelerator::keyCode(Qt::Key_Tab, Qt::ControlModifier, 1279),
            Accelerator::typed(u'3', 1203),
            Accelerator::typed(u'm', 1180),
        });
    }

    std::vector<int> seen;

protected:
    const DispatchTable* dispatchTable() const override
    {
        static const auto table = CommandMap<CommandDialog>(baseTable())
                                      .command(116, &CommandDialog::onStartSearch)
                                      .command(122, &CommandDialog::onOptions)
                                      .command(1180, &CommandDialog::onMaximize)
                                      .command(kIdCancel, &CommandDialog::onClose)
                                      .commandRange(1201, 1209, &CommandDialog::onWindowButton);
        return &table;
    }

private:
    static const DispatchTable* baseTable()
    {
        static const auto table = CommandMap<CommandDialog>().command(1279, &CommandDialog::onNextWindow);
        return &table;
    }

    void onStartSearch() { seen.push_back(116); }
    void onOptions() { seen.push_back(122); }
    void onMaximize() { seen.push_back(1180); }
    void onClose() { seen.push_back(kIdCancel); }
    void onWindowButton(int command) { seen.push_back(command); }
    void onNextWindow() { seen.push_back(1279); }
};

class ApplicationCommands : public CommandTarget {
public:
    ApplicationCommands() : CommandTarget(nullptr) { setApplicationTarget(this); }
    std::vector<int> seen;

protected:
    const DispatchTable* dispatchTable() const override
    {
        static const auto table = CommandMap<ApplicationCommands>().command(57670, &ApplicationCommands::onHelp);
        return &table;
    }

private:
    void onHelp() { seen.push_back(57670); }
};

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.createWindow();
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        dialog.control(105)->setFocus();
        QApplication::processEvents();
    }

    // The key reaches the control with the focus, as a user's key does.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    CommandDialog dialog;
};

TEST_F(DispatchTest, ButtonKeyAndMenuItemWithOneNumberReachOneHandler)
{
    registerMenu(9001, {MenuEntry::popup("Datei", {MenuEntry::item(116, "&Suchen"), MenuEntry::separator(),
                                                   MenuEntry::popup("Fenster", {MenuEntry::item(1203, "3")})})});
    std::unique_ptr<QMenu> menu = loadPopupMenu(9001);
    ASSERT_NE(menu, nullptr);

    dialog.control<QPushButton>(116)->click();
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(dispatchMenuChoice(findMenuCommand(menu.get(), 116), dialog));

    dialog.control<QPushButton>(1203)->click();
    press(Qt::Key_3);
    EXPECT_TRUE(dispatchMenuChoice(findMenuCommand(submenuAt(menu.get(), 2), 1203), dialog));

    EXPECT_EQ(dialog.seen, (std::vector<int>{116, 116, 116, 1203, 1203, 1203}));
}

TEST_F(DispatchTest, ChosenItemOfARunningMenuIsDispatched)
{
    registerMenu(9002, {MenuEntry::popup("", {MenuEntry::item(122, "Einstellungen"), MenuEntry::item(116, "Suchen")})});
    std::unique_ptr<QMenu> menu = loadPopupMenu(9002);
    ASSERT_NE(menu, nullptr);
    // The user goes down to the second item and takes it.
    QTimer::singleShot(0, menu.get(), [&menu] {
        menu->setActiveAction(findMenuCommand(menu.get(), 116));
        QTest::keyClick(menu.get(), Qt::Key_Return);
    });
    EXPECT_TRUE(trackPopupMenu(*menu, dialog.mapToGlobal(QPoint(5, 5)), dialog));
    EXPECT_EQ(dialog.seen, std::vector<int>{116});
}

TEST_F(DispatchTest, AcceleratorsTranslateBeforeTheFocusedControl)
{
    press(Qt::Key_E, Qt::AltModifier); // a mnemonic of 122, but the table says 2
    press(Qt::Key_Tab, Qt::ControlModifier);
    press(Qt::Key_M);                  // typed into the combo box otherwise
    // Shift+M types "M", another character.
    QTest::keyClick(QApplication::focusWidget(), 'M', Qt::ShiftModifier);
    press(Qt::Key_S);                  // no Alt: not an accelerator

    EXPECT_EQ(dialog.seen, (std::vector<int>{kIdCancel, 1279, 1180}));
    EXPECT_EQ(dialog.control<QComboBox>(105)->currentText(), QStringLiteral("Ms"));
}

TEST_F(DispatchTest, EnterInAHistoryBoxPressesTheDefaultButton)
{
    press(Qt::Key_Return);
    EXPECT_EQ(dialog.seen, std::vector<int>{116});
    EXPECT_EQ(dialog.control<QComboBox>(105)->count(), 0); // the box keeps its history itself
}

TEST_F(DispatchTest, EscapeAndCloseBoxAreCommandTwo)
{
    press(Qt::Key_Escape);
    dialog.close();
    EXPECT_EQ(dialog.seen, (std::vector<int>{kIdCancel, kIdCancel}));
    // The handler keeps the window: the close box did not hide it.
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(DispatchTest, CommandsNoWindowTakesGoToTheApplication)
{
    ApplicationCommands application;
    EXPECT_TRUE(dialog.executeCommand(57670));
    EXPECT_FALSE(dialog.executeCommand(110)); // nobody handles it
    EXPECT_EQ(application.seen, std::vector<int>{57670});
    EXPECT_TRUE(dialog.seen.empty());
    CommandTarget::setApplicationTarget(nullptr);
}

TEST(DispatchDefaults, OkAndCancelEndAModalDialogWithTheirNumbers)
{
    for (int command : {kIdOk, kIdCancel}) {
        Dialog dialog(&kCommandTemplate, nullptr);
        QTimer::singleShot(0, &dialog, [&dialog, command] { dialog.executeCommand(command); });
        EXPECT_EQ(dialog.runModal(), command);
    }
    // Escape in a modal dialog without handlers of its own cancels it.
    Dialog dialog(&kCommandTemplate, nullptr);
    QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.runModal(), kIdCancel);
}

TEST(Menus, ResourceChosenByLanguageAndItemsFoundByCommand)
{
    registerMenu(9160, {MenuEntry::popup("", {MenuEntry::item(1150, "Font ändern   "), MenuEntry::item(1151, "Farben ändern "),
                                              MenuEntry::popup("Sortierung nach ", {MenuEntry::item(1152, "Keine"), MenuEntry::separator(),
                                                                                    MenuEntry::item(1153, "Name")})})});
    registerMenu(9253, {MenuEntry::popup("", {MenuEntry::item(1150, "Change Font")})});

    InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageGerman);
    EXPECT_EQ(menuResourceFor(9160, 9253), 9160);
    InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
    EXPECT_EQ(menuResourceFor(9160, 9253), 9253);

    std::unique_ptr<QMenu> german = loadPopupMenu(9160);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(findMenuCommand(german.get(), 1150)->text(), QStringLiteral("Font ändern   "));
    QMenu* sortBy = submenuAt(german.get(), 2);
    ASSERT_NE(sortBy, nullptr);
    checkMenuCommand(german.get(), 1153, true);
    EXPECT_TRUE(findMenuCommand(sortBy, 1153)->isChecked());
    EXPECT_TRUE(findMenuCommand(sortBy, 1152)->text() == QStringLiteral("Keine"));
    EXPECT_EQ(submenuAt(german.get(), 0), nullptr);

    EXPECT_EQ(loadPopupMenu(9999), nullptr);
    EXPECT_EQ(loadPopupMenu(9253, 1), nullptr);
}

} // namespace
} // namespace quorliner
