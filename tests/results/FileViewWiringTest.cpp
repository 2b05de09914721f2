// The file view inside a results window: what selecting files and hits
// does to it, the buttons that follow its text, the searches it asks of the
// host, and closing a window while a file is read.

#include "ResultTestSupport.h"

#include "fileview/FileViewIds.h"
#include "fileview/ShowText.h"
#include "framework/Menus.h"
#include "results/ListFiles.h"
#include "results/HitListModel.h"
#include "results/ListText.h"
#include "results/RowPainting.h"
#include "results/StatusPanes.h"
#include "search/FoundFile.h"
#include "search/SearchRequest.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>

namespace quorliner::testing {
namespace {

class FileViewWiringTest : public ResultWindowFixture {
protected:
    // Waits until the view holds the text of the file selected last.
    static bool loaded(CResultDialog* window)
    {
        return waitUntil([window] { return window->fileView().textLoaded() && !window->fileView().isLoading(); });
    }

    static std::string viewText(const CShowText& view)
    {
        if (view.text() == nullptr)
            return {};
        return std::string(view.text(), static_cast<std::size_t>(view.textLength()));
    }

    // Selects `count` characters from the caret with Shift and Right, as a
    // user does, and commits the selection.
    static void selectRight(CShowText& view, int count)
    {
        QTest::keyPress(&view, Qt::Key_Shift);
        for (int i = 0; i < count; ++i)
            QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyRelease(&view, Qt::Key_Shift);
    }

    static int rowOf(const CListFiles& files, const std::string& name)
    {
        for (int row = 0; row < files.rowCount(); ++row) {
            if (files.recordAt(row)->fileName() == name)
                return row;
        }
        return -1;
    }
};

TEST_F(FileViewWiringTest, SelectingFilesLoadsThemAndADirectoryRowClearsTheView)
{
    TempDir tree;
    const std::string one = "int x;\nint needle = 1;\n";
    const std::string two = "needle\nneedle again\n";
    tree.write("src/one.c", one);
    tree.write("src/two.c", two);
    CResultDialog* window = searchToEnd("*.c", "needle", tree.path());
    ASSERT_NE(window, nullptr);
    CShowText& view = window->fileView();
    CListFiles& files = window->fileList();

    ASSERT_TRUE(loaded(window));
    EXPECT_EQ(view.file(), files.recordAt(1));
    EXPECT_EQ(viewText(view), one);
    EXPECT_EQ(view.currentHit(), 1);
    EXPECT_EQ(view.caretLine(), 1);
    EXPECT_EQ(view.caretColumn(), 4);
    EXPECT_TRUE(window->button(kMarkAllButton)->isEnabled());
    EXPECT_TRUE(window->button(kCopyButton)->isEnabled());

    // While the next file is read, mark all and copy wait for its text.
    files.selectRow(2);
    EXPECT_TRUE(view.isLoading());
    EXPECT_FALSE(view.textLoaded());
    EXPECT_FALSE(window->button(kMarkAllButton)->isEnabled());
    EXPECT_FALSE(window->button(kCopyButton)->isEnabled());
    ASSERT_TRUE(loaded(window));
    EXPECT_EQ(view.file(), files.recordAt(2));
    EXPECT_EQ(viewText(view), two);
    EXPECT_EQ(window->hitList().rowCount(), 2);
    EXPECT_EQ(window->hitList().selectedRow(), 0);
    EXPECT_TRUE(window->button(kCopyButton)->isEnabled());

    files.selectRow(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.textLoaded());
    EXPECT_EQ(view.text(), nullptr);
    EXPECT_EQ(view.shownFile(), files.recordAt(0));
    EXPECT_EQ(view.shownHit(), -1);
    EXPECT_EQ(window->statusBar().paneText(1), " ");
    EXPECT_EQ(window->statusBar().paneText(2), " ");
    EXPECT_FALSE(window->button(kMarkAllButton)->isEnabled());
    EXPECT_FALSE(window->button(kCopyButton)->isEnabled());
}

TEST_F(FileViewWiringTest, SelectingAHitMovesTheViewAlsoWhileTheFileIsRead)
{
    TempDir tree;
    std::string text;
    for (int line = 1; line <= 300; ++line)
        text += (line == 5 || line == 150 || line == 280 ? "  a needle" : "filler") + std::string("\n");
    tree.write("a.txt", "needle\n");
    tree.write("long.txt", text);
    CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(window, nullptr);
    CShowText& view = window->fileView();
    CListText& hits = window->hitList();
    const int longRow = rowOf(window->fileList(), "long.txt");
    ASSERT_GT(longRow, 0);

    window->fileList().selectRow(longRow);
    ASSERT_TRUE(loaded(window));
    ASSERT_EQ(hits.rowCount(), 3);
    hits.selectRow(1);
    EXPECT_EQ(view.currentHit(), 2);
    EXPECT_EQ(view.caretLine(), 149);
    EXPECT_EQ(view.caretColumn(), 4);
    const int halfView = view.viewport()->height() / (2 * view.lineHeight());
    EXPECT_EQ(view.topLine(), 149 - halfView) << "the hit stands in the middle";
    EXPECT_EQ(window->statusBar().paneText(1), "Row     150");

    // A hit chosen before the text arrives is the one the view shows.
    window->fileList().selectRow(0);
    window->fileList().selectRow(longRow);
    ASSERT_TRUE(view.isLoading());
    hits.selectRow(2);
    ASSERT_TRUE(loaded(window));
    EXPECT_EQ(view.currentHit(), 3);
    EXPECT_EQ(view.caretLine(), 279);
    EXPECT_EQ(hits.selectedRow(), 2) << "the arrival of the text keeps the user's hit";
}

TEST_F(FileViewWiringTest, AHitFarRightInALongLineShowsItsColumnAndIsInSight)
{
    TempDir tree;
    const std::string wide = std::string(301, '-') + "needle" + std::string(300, '+');
    tree.write("wide.txt", "a needle\n" + wide + "\n");
    CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(window, nullptr);
    window->resize(700, 500);
    ASSERT_TRUE(loaded(window));
    CListText& hits = window->hitList();
    CShowText& view = window->fileView();
    ASSERT_EQ(hits.rowCount(), 2);
    EXPECT_EQ(hits.listModel().cellText(0, 1), "3");
    EXPECT_EQ(hits.listModel().cellText(1, 1), "302");

    const QFontMetricsF metrics(view.viewport()->font());
    const auto inView = [&view](qreal left, qreal right) {
        return left >= view.horizontalOffset() && right <= view.horizontalOffset() + view.viewport()->width();
    };
    hits.selectRow(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.horizontalOffset(), 0) << "a hit in sight does not scroll";
    hits.selectRow(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->statusBar().paneText(2), "Column     302");
    const QString line = QString::fromStdString(wide);
    EXPECT_TRUE(inView(metrics.horizontalAdvance(line.left(301)), metrics.horizontalAdvance(line.left(307))))
        << "offset " << view.horizontalOffset() << " of range " << view.horizontalRange();

    // The hit list shows the part of the line around the hit: its row has
    // the current hit's colour inside the text column.
    const QImage image = hits.viewport()->grab().toImage();
    const int y = hits.visualRect(hits.model()->index(1, 0)).center().y();
    const QColor mark = toQColor(config().roleColor(RoleViewCurrentHit, RoleBackground));
    bool marked = false;
    for (int x = hits.header()->sectionPosition(2); x < image.width() && !marked; ++x)
        marked = image.pixelColor(x, y) == mark;
    EXPECT_TRUE(marked);
}

TEST_F(FileViewWiringTest, MarkAllAndCopyButtonsReachTheViewAndTheClipboard)
{
    TempDir tree;
    const std::string text = "first needle\r\nsecond line\r\n";
    tree.write("a.txt", text);
    CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(loaded(window));

    window->button(kMarkAllButton)->click();
    EXPECT_TRUE(window->fileView().hasSelection());
    window->fileView().setFocus();
    const struct {
        const char* how;
        int command;
    } copies[] = {{"copy button", kCopyButton}, {"Ctrl+C", kCopyKeyCommand}};
    for (const auto& copy : copies) {
        QGuiApplication::clipboard()->clear();
        window->executeCommand(copy.command);
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(mime, nullptr) << copy.how;
        EXPECT_EQ(mime->data("text/plain").toStdString(), text) << copy.how;
    }
}

TEST_F(FileViewWiringTest, CtrlCCopiesFromThePaneWithTheFocusAndCopyAllTakesEveryRow)
{
    TempDir tree;
    tree.write("a.txt", "first needle\r\n\tneedle after a tab\r\n");
    tree.write("b.txt", "needle\n");
    CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(window, nullptr);
    CListFiles& files = window->fileList();
    CListText& hits = window->hitList();
    files.selectRow(rowOf(files, "a.txt"));
    ASSERT_TRUE(loaded(window));
    const auto clipboard = [] {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        return mime != nullptr ? mime->text().toStdString() : std::string();
    };
    const auto copyKey = [&] {
        QGuiApplication::clipboard()->clear();
        window->executeCommand(kCopyKeyCommand);
        return clipboard();
    };
    const std::string a = tree / "a.txt";

    files.setFocus();
    EXPECT_EQ(copyKey(), a);
    hits.setFocus();
    hits.selectRow(1);
    EXPECT_EQ(copyKey(), a + ":2:2: \tneedle after a tab");
    window->fileView().setFocus();
    window->button(kMarkAllButton)->click();
    EXPECT_EQ(copyKey(), "first needle\r\n\tneedle after a tab\r\n");
    // The copy button always copies the view's selection.
    files.setFocus();
    QGuiApplication::clipboard()->clear();
    window->button(kCopyButton)->click();
    EXPECT_EQ(clipboard(), "first needle\r\n\tneedle after a tab\r\n");
    // A directory row has no path to copy: the clipboard stays as it was.
    files.selectRow(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    window->executeCommand(kCopyKeyCommand);
    EXPECT_EQ(clipboard(), "kept");

    // Copy all of both lists' context menus.
    files.selectRow(rowOf(files, "a.txt"));
    files.executeCommand(kFileListCopyAllCommand);
    EXPECT_EQ(clipboard(), a + "\n" + (tree / "b.txt"));
    hits.executeCommand(kHitListCopyAllCommand);
    EXPECT_EQ(clipboard(), a + ":1:7: first needle\n" + a + ":2:2: \tneedle after a tab");
}

TEST_F(FileViewWiringTest, SearchesFromTheContextMenuOpenNewWindowsThroughTheSearchDialog)
{
    TempDir tree;
    tree.write("src/one.c", "int needle = my_word;\n");
    tree.write("src/other.c", "my_word\n");
    tree.write("lib/three.c", "my_word too\n");
    CResultDialog* window = searchToEnd("*.c", "needle", tree.path());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(loaded(window));
    const FoundFile* shown = window->fileView().file();
    ASSERT_EQ(shown->fileName(), "one.c");

    // "my_word" in the text: from the hit's column 4 on to column 13.
    CShowText& view = window->fileView();
    QTest::keyClick(&view, Qt::Key_End);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(&view, Qt::Key_Left);
    selectRight(view, 7);
    ASSERT_EQ(view.selectedLineText(), "my_word");

    // The host's histories, newest first.
    host().patterns = {"one.c", "*.c"};
    host().paths = {shown->directory(), tree.path()};
    std::unique_ptr<QMenu> menu = view.createContextMenu();
    QAction* actualFile = findMenuCommand(menu.get(), kSearchInFileCommand);
    ASSERT_NE(actualFile, nullptr);
    EXPECT_TRUE(actualFile->isEnabled());
    view.executeCommand(menuCommand(actualFile));
    ASSERT_EQ(registry().count(), 2);
    CResultDialog* inFile = host().newestWindow();
    EXPECT_EQ(inFile->request().patternText(), "one.c");
    EXPECT_EQ(inFile->request().searchText(), "my_word");
    EXPECT_EQ(inFile->request().pathText(), shown->directory());
    ASSERT_EQ(host().searches.size(), 1U) << "the host starts it over a path";
    EXPECT_TRUE(waitUntil([inFile] { return finished(inFile); }));
    inFile->flushNotifications();
    EXPECT_EQ(rowOf(inFile->fileList(), "one.c"), 1);
    EXPECT_EQ(rowOf(inFile->fileList(), "other.c"), -1);

    // The remembered entries are the host's: the second path with the
    // first pattern, then with the second.
    menu = view.createContextMenu();
    QAction* remembered = findMenuCommand(menu.get(), kSearchRememberedFirst + 3);
    ASSERT_NE(remembered, nullptr);
    EXPECT_EQ(remembered->text().toStdString(), tree.path() + " ( one.c )");
    ASSERT_NE(findMenuCommand(menu.get(), kSearchRememberedFirst + 4), nullptr);
    view.executeCommand(kSearchRememberedFirst + 4);
    ASSERT_EQ(registry().count(), 3);
    CResultDialog* remembering = host().newestWindow();
    EXPECT_EQ(remembering->request().patternText(), "*.c");
    EXPECT_EQ(remembering->request().pathText(), tree.path());
    EXPECT_TRUE(waitUntil([remembering] { return finished(remembering); }));
    remembering->flushNotifications();
    EXPECT_EQ(remembering->fileList().rowCount(), 5) << "two directory rows and the three files";
}

TEST_F(FileViewWiringTest, TheHitListColoursBlockCommentsOnceTheViewHasFoundThem)
{
    TempDir tree;
    tree.write("a.c", "int needle;\n");
    tree.write("b.c", "/* start\nplain words needle\nend */\n");
    // A comment background that differs from the text's, to find on the
    // screen.
    for (int slot = 0; slot < 32; ++slot) {
        config().setRoleSlot(RoleViewComments, RoleBackground, slot);
        config().recomputeDerived();
        if (config().roleBrush(RoleViewComments) != config().roleBrush(RoleViewText)
            && config().roleBrush(RoleViewComments) != config().roleBrush(RoleHitListText))
            break;
    }
    const QColor comment = toQColor(config().roleBrush(RoleViewComments));
    CResultDialog* window = searchToEnd("*.c", "needle", tree.path());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(loaded(window));
    CListText& hits = window->hitList();
    auto wordsPixel = [&hits] {
        const QImage image = hits.viewport()->grab().toImage();
        const int x = hits.header()->sectionSize(0) + hits.header()->sectionSize(1)
            + hits.fontMetrics().horizontalAdvance("pla");
        return image.pixelColor(x, 1);
    };

    window->fileList().selectRow(rowOf(window->fileList(), "b.c"));
    ASSERT_TRUE(window->fileView().isLoading());
    EXPECT_NE(wordsPixel(), comment) << "no comment ranges before the file is read";
    ASSERT_TRUE(loaded(window));
    EXPECT_EQ(wordsPixel(), comment);
}

// Reading threads still running or their messages still queued when the
// window and its records go (the sanitizer tree catches what is left).
TEST_F(FileViewWiringTest, ClosingAWindowWhileItsFileIsReadIsSafe)
{
    TempDir tree;
    std::string large = "a needle\n";
    for (int line = 0; line < 400000; ++line)
        large += "a long file of many lines, read in twenty steps\n";
    tree.write("large.txt", large);
    tree.write("small.txt", "needle\n");

    const struct {
        const char* what;
        std::vector<std::string> selections;
    } cases[] = {
        {"a large file", {"large.txt"}},
        {"a small file", {"small.txt"}},
        {"a second file while the first is read", {"large.txt", "small.txt"}},
    };
    for (const auto& c : cases) {
        CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
        ASSERT_NE(window, nullptr);
        window->fileList().selectRow(0);
        for (const std::string& name : c.selections)
            window->fileList().selectRow(rowOf(window->fileList(), name));
        ASSERT_TRUE(window->fileView().isLoading()) << c.what;
        window->executeCommand(kIdCancel);
        EXPECT_EQ(registry().count(), 0) << c.what;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The host closing takes a reading window with it.
    CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(window, nullptr);
    window->fileList().selectRow(0);
    window->fileList().selectRow(rowOf(window->fileList(), "large.txt"));
    ASSERT_TRUE(window->fileView().isLoading());
}

TEST_F(FileViewWiringTest, TheViewLetsGoOfThePlaceholderWhenTheFirstFileArrives)
{
    TempDir tree;
    tree.write("a.txt", "needle\n");
    CResultDialog* window = startSearch("*.txt", "needle", tree.path());
    ASSERT_NE(window, nullptr);
    // Before any notification is handled the list holds the placeholder.
    ASSERT_FALSE(window->firstFileSeen());
    window->fileList().selectRow(0);
    ASSERT_FALSE(window->fileList().recordAt(0)->isFile());
    EXPECT_EQ(window->fileView().shownFile(), window->fileList().recordAt(0));

    ASSERT_TRUE(waitUntil([window] { return finished(window); }));
    window->flushNotifications();
    ASSERT_TRUE(loaded(window));
    EXPECT_EQ(window->fileView().file(), window->fileList().recordAt(1));
    // Painting goes through the view's file; the sanitizer tree sees a
    // freed placeholder.
    window->fileView().viewport()->repaint();
}

} // namespace
} // namespace quorliner::testing
