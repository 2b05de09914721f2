// A results window as a keyboard user and a screen reader meet it: every
// part named in the window's language, the status bar readable, Tab from
// pane to pane, and a key for every tool button.

#include "ResultTestSupport.h"

#include "fileview/ShowText.h"
#include "results/ListFiles.h"
#include "results/ListText.h"
#include "results/StatusPanes.h"
#include "support/AccessibleTree.h"

#include <QAccessible>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QTest>

namespace quorliner::testing {
namespace {

class ResultWindowAccessTest : public ResultWindowFixture {
protected:
    CResultDialog* finishedSearch(const TempDir& tree)
    {
        tree.write("a.txt", "first line\na needle here\n");
        CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
        if (window != nullptr) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window, 5000));
            EXPECT_TRUE(waitUntil([window] { return window->fileView().textLoaded(); }));
        }
        return window;
    }
};

TEST_F(ResultWindowAccessTest, EveryPartIsNamedInTheWindowsLanguage)
{
    struct Case {
        int language;
        const char* save;
        const char* maximize;
        const char* secondWindow;
        const char* files;
        const char* view;
        const char* status;
    };
    const Case cases[] = {
        {LanguageEnglish, "Save Search Hits (Ctrl+S)", "Maximize Fileview (M)", "Window 2", "Found Files", "Fileview",
         "Status Bar"},
        {LanguageGerman, "Fundstellen speichern (Strg+S)", "Dateiansicht maximieren (M)", "Fenster 2",
         "Gefundene Dateien", "Dateiansicht", "Statuszeile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        makeHost(c.language);
        TempDir tree;
        CResultDialog* window = finishedSearch(tree);
        ASSERT_NE(window, nullptr);

        EXPECT_EQ(unnamedFocusableControls(window), std::vector<std::string>{});
        EXPECT_EQ(accessibleName(window->button(kSaveButton)), c.save) << "named by its tool tip";
        EXPECT_EQ(accessibleName(window->button(kMaximizeButton)), c.maximize);
        EXPECT_EQ(accessibleName(window->button(kFirstWindowButton)),
                  QString::fromStdString(registry().titleAt(1)).trimmed())
            << "a window button in use is named by its window's title";
        EXPECT_EQ(accessibleName(window->button(kFirstWindowButton + 1)), c.secondWindow);
        EXPECT_EQ(accessibleName(&window->fileList()), c.files);
        EXPECT_EQ(accessibleName(&window->fileView()), c.view);

        // The status bar is one, and its panes read as they show.
        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(&window->statusBar());
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->role(), QAccessible::StatusBar);
        EXPECT_EQ(status->text(QAccessible::Name), c.status);
        std::vector<QString> panes;
        for (int i = 0; i < status->childCount(); ++i)
            panes.push_back(status->child(i)->text(QAccessible::Name));
        ASSERT_EQ(panes.size(), 3u);
        for (int pane = 0; pane < 3; ++pane)
            EXPECT_EQ(panes[static_cast<std::size_t>(pane)], window->statusBar().paneText(pane)) << pane;
        EXPECT_FALSE(panes[1].trimmed().isEmpty()) << "the row of the hit";
    }
}

TEST_F(ResultWindowAccessTest, ASecondWindowRenamesTheButtonOfItsPosition)
{
    TempDir tree;
    CResultDialog* first = finishedSearch(tree);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(accessibleName(first->button(kFirstWindowButton + 1)), "Window 2");
    CResultDialog* second = searchToEnd("*.txt", "line", tree.path());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(accessibleName(first->button(kFirstWindowButton + 1)),
              QString::fromStdString(registry().titleAt(2)).trimmed());
}

TEST_F(ResultWindowAccessTest, TabGoesFromPaneToPaneFramedAndEachIsReadByItsName)
{
    TempDir tree;
    CResultDialog* window = finishedSearch(tree);
    ASSERT_NE(window, nullptr);
    window->fileList().setFocus();
    // Round and back to the file list.
    QWidget* const panes[] = {&window->fileList(), &window->hitList(), &window->fileView(), &window->fileList()};
    for (QWidget* pane : panes) {
        ASSERT_EQ(QApplication::focusWidget(), pane) << accessibleName(pane).toStdString();
        QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(pane);
        EXPECT_TRUE(focused->state().focused);
        EXPECT_FALSE(focused->text(QAccessible::Name).isEmpty());
        const auto* frame = window->findChild<QFocusFrame*>();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->widget(), pane) << "the focus shows where it went";
        EXPECT_TRUE(frame->isVisible());
        QTest::keyClick(pane, Qt::Key_Tab);
    }
}

TEST_F(ResultWindowAccessTest, EveryToolButtonHasAKeyThatNoOtherKeyOfTheWindowTakes)
{
    TempDir tree;
    CResultDialog* window = finishedSearch(tree);
    ASSERT_NE(window, nullptr);
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        int command;
    };
    // The tool buttons' keys, and the keys the window had before them.
    const Key keys[] = {
        {Qt::Key_S, Qt::ControlModifier, "", kSaveButton},
        {Qt::Key_P, Qt::ControlModifier, "", kPrintButton},
        {Qt::Key_A, Qt::ControlModifier, "", kMarkAllButton},
        {Qt::Key_C, Qt::ControlModifier, "", kCopyKeyCommand},
        {Qt::Key_M, Qt::NoModifier, "m", kMaximizeButton},
        {Qt::Key_1, Qt::NoModifier, "1", kFirstWindowButton},
        {Qt::Key_Tab, Qt::ControlModifier, "", kNextWindowCommand},
        {Qt::Key_Insert, Qt::ControlModifier, "", kCopyKeyCommand},
    };
    for (const Key& key : keys) {
        const QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, QString::fromUtf8(key.text));
        EXPECT_EQ(window->accelerators().commandFor(press), key.command) << key.command;
    }
    for (const int button : {kSaveButton, kPrintButton, kMarkAllButton, kCopyButton, kAbortButton})
        EXPECT_TRUE(window->button(button)->toolTip().endsWith(u')')) << button;

    // Ctrl+A where the mouse would press Mark all.
    window->fileList().setFocus();
    QTest::keyClick(&window->fileList(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(window->fileView().hasSelection());
}

} // namespace
} // namespace quorliner::testing
