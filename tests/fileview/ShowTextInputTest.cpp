// The caret, selections, copying and the context menu of the view.

#include "ShowTextTestSupport.h"

#include "fileview/FileViewIds.h"
#include "framework/Menus.h"
#include "framework/ScriptedDialogs.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWindow>

namespace quorliner::testing {
namespace {

class ShowTextInputTest : public ShowTextFixture {
protected:
    void SetUp() override
    {
        ShowTextFixture::SetUp();
        FileViewHooks hooks = currentHooks();
        hooks.clipboard = [this](const std::string& bytes, const QString& text) {
            m_copied.push_back(bytes);
            m_copiedText.push_back(text);
            return m_clipboardWorks;
        };
        m_view->setHooks(std::move(hooks));
    }

    FileViewHooks currentHooks()
    {
        FileViewHooks hooks;
        hooks.caretPosition = [this](int column, int line) { m_log.carets.emplace_back(column, line); };
        hooks.patternEntries = [this] { return m_log.patterns; };
        hooks.pathEntries = [this] { return m_log.paths; };
        hooks.startSearch = [this](const std::string& pattern, const std::string& text, const std::string& path) {
            m_log.searches.push_back({pattern, text, path});
        };
        hooks.changeColor = [this](int role) { m_log.colorRoles.push_back(role); };
        return hooks;
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(m_view.get(), key, modifiers);
    }

    // Down, up, double-click, up: the platform's order of a double-click.
    void doubleClick(QPoint point)
    {
        QWidget* viewport = m_view->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, point);
        const QPointF global = viewport->mapToGlobal(QPointF(point));
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(point), global, Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &doubleClick);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
    }

    void copy()
    {
        m_copied.clear();
        key(Qt::Key_C, Qt::ControlModifier);
    }

    std::vector<std::string> m_copied;
    std::vector<QString> m_copiedText;
    bool m_clipboardWorks = true;
};

TEST_F(ShowTextInputTest, ShiftRightThreeTimesThenCtrlCCopiesThreeBytes)
{
    FoundFile& file = addFile("k.txt", "0123456789\nnext\n", {{1, 5, 6}});
    load(file);
    m_view->setFocus();
    ASSERT_EQ(m_view->caretColumn(), 5);
    key(Qt::Key_Right, Qt::ShiftModifier, 3);
    EXPECT_TRUE(m_view->hasSelection());
    EXPECT_FALSE(m_view->selection().selecting);
    EXPECT_EQ(m_view->selection().anchor.column, 5);
    EXPECT_EQ(m_view->caretColumn(), 8);
    EXPECT_EQ(m_log.carets.back(), (std::pair<int, int>(8, 0)));
    copy();
    ASSERT_EQ(m_copied.size(), 1u);
    EXPECT_EQ(m_copied[0], "567");
    // A move without Shift ends the selection; Copy then copies nothing.
    key(Qt::Key_Left);
    EXPECT_FALSE(m_view->hasSelection());
    copy();
    EXPECT_TRUE(m_copied.empty());
}

TEST_F(ShowTextInputTest, CopiedBytesFollowTheFile)
{
    struct Case {
        const char* name;
        std::string bytes;
        int hitLine, hitColumn;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        std::string copied;
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Case cases[] = {
        // Two lines of a CR LF file keep their CR LF.
        {"crlf.txt", "abc\r\ndef\r\n", 1, 1, {{Qt::Key_Down, shift}, {Qt::Key_Right, shift}}, "bc\r\nde"},
        // A caret beyond the end of its line copies only up to the end.
        {"past.txt", "ab\nxyz\n", 1, 1, {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}, {Qt::Key_Right, shift}}, "b"},
        // A UTF-8 character is one step and its bytes stay whole.
        {"utf8.txt", "Gr\xc3\xb6\xc3\x9f" "e\n", 1, 2, {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}},
         "\xc3\xb6\xc3\x9f"},
    };
    for (const Case& c : cases) {
        FoundFile& file = addFile(c.name, c.bytes, {{c.hitLine, c.hitColumn, c.hitColumn + 1}});
        load(file);
        m_view->setFocus();
        for (const auto& [k, modifiers] : c.keys)
            key(k, modifiers);
        copy();
        ASSERT_EQ(m_copied.size(), 1u) << c.name;
        EXPECT_EQ(m_copied[0], c.copied) << c.name;
    }
}

TEST_F(ShowTextInputTest, MarkAllThenCopyCopiesTheWholeFile)
{
    for (const std::string bytes : {"one\r\ntwo\r\nthree\r\n", "one\ntwo\nno final break"}) {
        FoundFile& file = addFile("all" + std::to_string(bytes.size()) + ".txt", bytes, {{2, 0, 1}});
        load(file);
        m_view->executeCommand(kViewMarkAllCommand);
        EXPECT_TRUE(m_view->hasSelection());
        copy();
        ASSERT_EQ(m_copied.size(), 1u);
        EXPECT_EQ(m_copied[0], bytes);
    }
}

TEST_F(ShowTextInputTest, ClipboardRefusalIsReported)
{
    ScriptedDialogs answers;
    const ScopedDialogs scope(answers);
    FoundFile& file = addFile("r.txt", "refuse me\n", {{1, 0, 6}});
    load(file);
    m_view->OnMarkAll();
    m_clipboardWorks = false;
    m_view->OnCopy();
    ASSERT_EQ(answers.questions().size(), 1u);
    EXPECT_EQ(answers.questions()[0].text, "Error while Copying !");
}

TEST_F(ShowTextInputTest, SystemClipboardGetsTheOemBytesAndTheirText)
{
    m_view->setHooks(currentHooks());  // the real clipboard
    m_config->setShowASCII(1);
    FoundFile& file = addFile("dos.txt", "K\x84se und \x94l\r\n", {{1, 1, 2}});
    load(file);
    m_view->OnMarkAll();
    m_view->OnCopy();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->data("text/plain"), QByteArray("K\x84se und \x94l\r\n"));
    EXPECT_EQ(mime->text(), QString::fromUtf8("Käse und öl\r\n"));
}

TEST_F(ShowTextInputTest, DoubleClickSelectsAWord)
{
    const std::string line = "int my_var2+x;  done";
    FoundFile& file = addFile("d.c", line + "\n", {{1, 0, 3}});
    load(file);
    struct Case {
        int column;
        bool selects;
        std::string word;
    };
    for (const Case& c : {Case{6, true, "my_var2"}, Case{4, true, "my_var2"}, Case{12, true, "x"},
                         Case{15, false, ""}, Case{11, false, ""}}) {
        doubleClick(pointOf(line, c.column, 0));
        EXPECT_EQ(m_view->hasSelection(), c.selects) << "column " << c.column;
        if (c.selects) {
            copy();
            ASSERT_EQ(m_copied.size(), 1u);
            EXPECT_EQ(m_copied[0], c.word);
        }
    }
}

TEST_F(ShowTextInputTest, AJitteryDoubleClickStillCopiesTheWholeWord)
{
    // Through the window as the platform delivers a hand's double-click:
    // press, release, press (taken as a double-click), a 1-pixel move with
    // the button still down, release.
    const std::string line = "int my_var2+x;";
    FoundFile& file = addFile("jitter.c", line + "\n", {{1, 0, 3}});
    load(file);
    QWindow* window = m_view->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint point = m_view->viewport()->mapTo(m_view.get(), pointOf(line, 6, 0));
    const QPoint jitter = point + QPoint(1, 0);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, point);
    // QTest moves its clock on by a double-click time after each release;
    // the hand's second press comes well within it.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - 50;
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseMove(window, jitter);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, jitter);
    processEvents();
    ASSERT_TRUE(m_view->hasSelection());
    copy();
    ASSERT_EQ(m_copied.size(), 1u);
    EXPECT_EQ(m_copied[0], "my_var2");
}

TEST_F(ShowTextInputTest, DownOverAUtf8CharacterKeepsTheCharacterColumn)
{
    // Column 1 of "abc" is the second character; on "äb" that is "b", two
    // bytes in, never the middle of "ä".
    FoundFile& file = addFile("utf8.txt", "abc\n\xc3\xa4" "b\nxyz\n", {{1, 0, 1}});
    load(file);
    m_view->setFocus();
    key(Qt::Key_Home);
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    EXPECT_EQ(m_view->caretLine(), 1);
    EXPECT_EQ(m_view->caretColumn(), 2);
    key(Qt::Key_Right, Qt::ShiftModifier);
    copy();
    ASSERT_EQ(m_copied.size(), 1u);
    EXPECT_EQ(m_copied[0], "b");

    // Back up from the column after "ä": the second character again.
    key(Qt::Key_Home);
    key(Qt::Key_Right);
    EXPECT_EQ(m_view->caretColumn(), 2);
    key(Qt::Key_Up);
    EXPECT_EQ(m_view->caretColumn(), 1);
    // Past the end the caret stays as far past it, and the page keys keep
    // the character column too.
    key(Qt::Key_End);
    key(Qt::Key_Right, Qt::NoModifier, 2);
    key(Qt::Key_Down);
    EXPECT_EQ(m_view->caretColumn(), 6) << "five characters in: \"äb\" and three past its end";
    key(Qt::Key_PageUp);
    EXPECT_EQ(m_view->caretLine(), 0);
    EXPECT_EQ(m_view->caretColumn(), 5);
}

TEST_F(ShowTextInputTest, MouseDragSelectsAcrossLines)
{
    const std::string first = "alpha beta";
    FoundFile& file = addFile("m.txt", first + "\ngamma delta\n", {{1, 0, 1}});
    load(file);
    QWidget* viewport = m_view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pointOf(first, 6, 0));
    QMouseEvent move(QEvent::MouseMove, QPointF(pointOf("gamma delta", 3, 1)), viewport->mapToGlobal(QPointF(pointOf("gamma delta", 3, 1))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pointOf("gamma delta", 3, 1));
    EXPECT_TRUE(m_view->hasSelection());
    copy();
    ASSERT_EQ(m_copied.size(), 1u);
    EXPECT_EQ(m_copied[0], "beta\ngam");
    // A click ends it.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pointOf(first, 2, 0));
    EXPECT_FALSE(m_view->hasSelection());
    EXPECT_EQ(m_view->caretColumn(), 2);
}

TEST_F(ShowTextInputTest, DraggingBelowTheViewScrollsDown)
{
    std::string text;
    for (int line = 0; line < 100; ++line)
        text += "row " + std::to_string(line) + "\n";
    FoundFile& file = addFile("drag.txt", text, {{1, 0, 1}});
    load(file);
    QWidget* viewport = m_view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    const QPoint below(5, viewport->height() + 30);
    for (int move = 0; move < 3; ++move) {
        QMouseEvent event(QEvent::MouseMove, QPointF(below), viewport->mapToGlobal(QPointF(below)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }
    EXPECT_EQ(m_view->topLine(), 3);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_TRUE(m_view->hasSelection());
    EXPECT_GT(m_view->caretLine(), 19);
}

TEST_F(ShowTextInputTest, KeysMoveTheCaret)
{
    std::string text;
    for (int line = 0; line < 100; ++line)
        text += "line " + std::to_string(line) + "\n";
    FoundFile& file = addFile("keys.txt", text, {{50, 2, 3}});
    load(file);
    m_view->setFocus();
    ASSERT_EQ(m_view->caretLine(), 49);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int line;
        int column;
    };
    const Step steps[] = {
        {Qt::Key_End, Qt::NoModifier, 49, 7},
        // Right at the end goes on into the empty area; End comes back.
        {Qt::Key_Right, Qt::NoModifier, 49, 8},
        {Qt::Key_End, Qt::NoModifier, 49, 7},
        {Qt::Key_Home, Qt::NoModifier, 49, 0},
        {Qt::Key_Down, Qt::NoModifier, 50, 0},
        {Qt::Key_Up, Qt::NoModifier, 49, 0},
        {Qt::Key_PageDown, Qt::NoModifier, 68, 0},
        {Qt::Key_PageUp, Qt::NoModifier, 49, 0},
        {Qt::Key_Up, Qt::ControlModifier, 49, 0},
        {Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {Qt::Key_End, Qt::ControlModifier, 99, 0},
        {Qt::Key_PageUp, Qt::ControlModifier, 0, 0},
    };
    for (const Step& step : steps) {
        key(step.key, step.modifiers);
        EXPECT_EQ(m_view->caretLine(), step.line) << "key " << step.key;
        EXPECT_EQ(m_view->caretColumn(), step.column) << "key " << step.key;
    }
    EXPECT_EQ(m_view->topLine(), 0);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(m_view->topLine(), 82);  // line count - visible lines + 2
}

class ContextMenuTest : public ShowTextInputTest {
protected:
    // Selects "my_var2" on the first line.
    void selectWord()
    {
        FoundFile& file = addFile("menu.c", "int my_var2+x;\nsecond line\n", {{1, 4, 5}});
        load(file);
        m_view->setFocus();
        key(Qt::Key_Right, Qt::ShiftModifier, 7);
    }

    static std::vector<int> commands(const QMenu& menu)
    {
        std::vector<int> found;
        for (const QAction* action : menu.actions())
            found.push_back(action->isSeparator() ? 0 : menuCommand(action));
        return found;
    }
};

TEST_F(ContextMenuTest, SearchInOffersTheFileAndTheRememberedPathsAndPatterns)
{
    m_log.paths = {"/src", "/usr/include", "/opt/x", "/fourth"};
    m_log.patterns = {"*.c", "*.h"};
    selectWord();
    const std::unique_ptr<QMenu> menu = m_view->createContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(findMenuCommand(menu.get(), kViewCopyCommand)->isEnabled());
    const QMenu* searchIn = submenuAt(menu.get(), 1);
    ASSERT_NE(searchIn, nullptr);
    EXPECT_TRUE(searchIn->menuAction()->isEnabled());
    EXPECT_EQ(searchIn->title(), "Search for ' my_var2 ' in ...");
    EXPECT_EQ(commands(*searchIn), (std::vector<int>{1277, 0, 1282, 1283, 1285, 1286, 1288, 1289}));
    EXPECT_EQ(findMenuCommand(searchIn, 1277)->text(), "actual File");
    EXPECT_EQ(findMenuCommand(searchIn, 1286)->text(), "/usr/include ( *.h )");

    m_view->executeCommand(1286);
    m_view->executeCommand(1288);
    m_view->executeCommand(kSearchInFileCommand);
    ASSERT_EQ(m_log.searches.size(), 3u);
    EXPECT_EQ(m_log.searches[0].pattern, "*.h");
    EXPECT_EQ(m_log.searches[0].text, "my_var2");
    EXPECT_EQ(m_log.searches[0].path, "/usr/include");
    EXPECT_EQ(m_log.searches[1].pattern, "*.c");
    EXPECT_EQ(m_log.searches[1].path, "/opt/x");
    EXPECT_EQ(m_log.searches[2].pattern, "menu.c");
    EXPECT_EQ(m_log.searches[2].text, "my_var2");
    EXPECT_EQ(m_log.searches[2].path, m_dir.path());
}

TEST_F(ContextMenuTest, SearchInIsGrayedWithoutAOneLineSelection)
{
    m_log.paths = {"/src"};
    m_log.patterns = {"*.c"};
    selectWord();
    key(Qt::Key_Down, Qt::ShiftModifier);
    std::unique_ptr<QMenu> menu = m_view->createContextMenu();
    EXPECT_FALSE(submenuAt(menu.get(), 1)->menuAction()->isEnabled());

    key(Qt::Key_Left);  // no selection at all
    menu = m_view->createContextMenu();
    EXPECT_FALSE(submenuAt(menu.get(), 1)->menuAction()->isEnabled());
    EXPECT_FALSE(findMenuCommand(menu.get(), kViewCopyCommand)->isEnabled());
}

TEST_F(ContextMenuTest, GermanMenu)
{
    makeView(LanguageGerman);
    m_view->setHooks(currentHooks());
    selectWord();
    const std::unique_ptr<QMenu> menu = m_view->createContextMenu();
    EXPECT_EQ(findMenuCommand(menu.get(), kViewCopyCommand)->text(), "Kopieren");
    EXPECT_EQ(findMenuCommand(menu.get(), kViewMarkAllCommand)->text(), "Alles markieren");
    const QMenu* searchIn = submenuAt(menu.get(), 1);
    EXPECT_EQ(searchIn->title(), "Suche nach ' my_var2 ' in ...");
    EXPECT_EQ(findMenuCommand(searchIn, kSearchInFileCommand)->text(), "aktueller Datei");
}

TEST_F(ContextMenuTest, OpenInEditorGoesToTheCaretCountedInCharacters)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> opened;
    FileViewHooks hooks = currentHooks();
    const std::unique_ptr<QMenu> withoutHook = m_view->createContextMenu();
    EXPECT_FALSE(findMenuCommand(withoutHook.get(), kViewOpenInEditorCommand)->isEnabled());
    hooks.openInEditor = [&](std::int64_t line, std::int64_t column) { opened.emplace_back(line, column); };
    m_view->setHooks(std::move(hooks));
    // No file shown: nothing to open.
    EXPECT_FALSE(findMenuCommand(m_view->createContextMenu().get(), kViewOpenInEditorCommand)->isEnabled());

    FoundFile& file = addFile("umlaut.txt", "zwei\ngr\xc3\xb6\xc3\x9f\x65 = 1;\n", {{2, 0, 2}});
    load(file);
    m_view->setFocus();
    EXPECT_TRUE(findMenuCommand(m_view->createContextMenu().get(), kViewOpenInEditorCommand)->isEnabled());
    // After "grö": four bytes, three characters.
    key(Qt::Key_Right, Qt::NoModifier, 3);
    m_view->executeCommand(kViewOpenInEditorCommand);
    // Beyond the line's end the editor gets its end.
    key(Qt::Key_End);
    key(Qt::Key_Right, Qt::NoModifier, 4);
    m_view->executeCommand(kViewOpenInEditorCommand);
    EXPECT_EQ(opened, (std::vector<std::pair<std::int64_t, std::int64_t>>{{2, 4}, {2, 11}}));
}

TEST_F(ContextMenuTest, ChangeColorAndFont)
{
    ScriptedDialogs answers;
    const ScopedDialogs scope(answers);
    FontDescription chosen = m_config->fileViewFont();
    chosen.height = -20;
    answers.queue(ScriptedDialogs::Answer::choosing(chosen));
    const int before = m_view->lineHeight();
    m_view->executeCommand(kViewChangeFontCommand);
    EXPECT_EQ(m_config->fileViewFont().height, -20);
    EXPECT_GT(m_view->lineHeight(), before);
    m_view->executeCommand(kViewChangeColorCommand);
    EXPECT_EQ(m_log.colorRoles, (std::vector<int>{5}));
}

} // namespace
} // namespace quorliner::testing
