// A results window driven by real searches over fixture trees: what the
// search reports, how the window closes, and how windows are numbered and
// switched.

#include "ResultTestSupport.h"

#include "results/FileListModel.h"
#include "results/FoundCounts.h"
#include "results/ListFiles.h"
#include "results/ListText.h"
#include "fileview/FileViewIds.h"
#include "fileview/ShowText.h"
#include "results/StatusPanes.h"
#include "search/FoundFile.h"
#include "search/FreeInBackground.h"
#include "search/HitBudget.h"
#include "search/SearchRequest.h"

#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace quorliner::testing {
namespace {

class ResultWindowTest : public ResultWindowFixture {
protected:
    // Two windows of the same search over a one-file tree.
    std::pair<CResultDialog*, CResultDialog*> twoFinishedSearches(const TempDir& tree)
    {
        tree.write("a.txt", "needle\n");
        CResultDialog* first = searchToEnd("*.txt", "needle", tree.path());
        return {first, searchToEnd("*.txt", "needle", tree.path())};
    }
};

TEST_F(ResultWindowTest, NothingFoundKeepsThePlaceholderAndEnablesSaveAndPrint)
{
    TempDir tree;
    tree.write("a.txt", "nothing to see\n");
    CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(window, nullptr);

    ASSERT_EQ(window->fileList().rowCount(), 1);
    const FoundFile* placeholder = window->fileList().recordAt(0);
    EXPECT_FALSE(placeholder->isFile());
    EXPECT_EQ(placeholder->fullPath(), "< no files found ! >");
    EXPECT_FALSE(window->firstFileSeen());
    EXPECT_EQ(window->hitList().rowCount(), 0);
    EXPECT_TRUE(window->button(kSaveButton)->isEnabled());
    EXPECT_TRUE(window->button(kPrintButton)->isEnabled());
    EXPECT_FALSE(window->button(kAbortButton)->isEnabled());
    EXPECT_TRUE(waitUntil([window] { return window->statusBar().paneText(0).startsWith("Search finished ! ("); }));
    EXPECT_TRUE(window->statusBar().paneText(0).endsWith(QString::fromUtf8("s ) \u2014 0 files, 0 hits")))
        << window->statusBar().paneText(0).toStdString();
}

TEST_F(ResultWindowTest, TheEndOfASearchTellsHowManyFilesAndHitsItFoundInBothLanguages)
{
    TempDir tree;
    tree.write("a.txt", "needle needle\n");
    tree.write("sub/b.txt", "a needle\n");
    tree.write("sub/c.txt", "nothing\n");
    const struct {
        int language;
        const char* ending;
    } cases[] = {
        {LanguageEnglish, "s ) \u2014 2 files, 3 hits"},
        {LanguageGerman, "s ) \u2014 2 Dateien, 3 Fundstellen"},
    };
    for (const auto& c : cases) {
        makeHost(c.language);
        CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(waitUntil([window, &c] { return window->statusBar().paneText(0).endsWith(QString::fromUtf8(c.ending)); }))
            << window->statusBar().paneText(0).toStdString();
    }
}

// Hits past the memory budget stop the search on its own: its last text
// says so and counts what it kept, in both languages, and what it kept can
// be looked at, saved and printed.
TEST_F(ResultWindowTest, HitsPastTheMemoryBudgetStopTheSearchWithItsText)
{
    TempDir tree;
    // Many small files, so that the budget holds many of them.
    for (int f = 0; f < 300; ++f)
        tree.write("f" + std::to_string(1000 + f) + ".txt", std::string(300, 'e') + "\n");
    const struct {
        int language;
        const char* start;
    } cases[] = {
        {LanguageEnglish, "Memory limit reached: search stopped ! \u2014 "},
        {LanguageGerman, "Speichergrenze erreicht: Suche angehalten ! \u2014 "},
    };
    for (const auto& c : cases) {
        makeHost(c.language);
        // Some hundred files' hits beyond what is kept already (each hit's
        // text goes on from the one before by a byte).
        waitUntilFreed();
        HitBudget::setDefaultLimit(HitBudget::used() + 100 * 300 * HitBudget::bytesOfHit(1));
        CResultDialog* window = searchToEnd("*.txt", "e", tree.path());
        HitBudget::setDefaultLimit(0);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(waitUntil([window, &c] {
            return window->statusBar().paneText(0).startsWith(QString::fromUtf8(c.start));
        })) << window->statusBar().paneText(0).toStdString();
        // The directory's row and the files up to the one the stop cut. On
        // a busy machine the pool's later files can fill the budget before
        // a thread has read the first, and then none is kept.
        const int rows = window->fileList().rowCount();
        EXPECT_GE(rows, 1);
        EXPECT_LT(rows, 301);
        EXPECT_TRUE(window->button(kSaveButton)->isEnabled());
        EXPECT_TRUE(window->button(kPrintButton)->isEnabled());
        if (rows >= 2) {
            ASSERT_TRUE(window->fileList().recordAt(1)->isFile());
            EXPECT_GT(window->fileList().recordAt(1)->hitCount(), 0);
        }
    }
}

TEST(FoundCounts, NumbersAreGroupedAndOneIsSingularInBothLanguages)
{
    const struct {
        int language;
        std::int64_t files;
        std::int64_t hits;
        const char* text;
    } cases[] = {
        {LanguageEnglish, 312, 8672, " \u2014 312 files, 8,672 hits"},
        {LanguageEnglish, 1, 1, " \u2014 1 file, 1 hit"},
        {LanguageEnglish, 0, 0, " \u2014 0 files, 0 hits"},
        {LanguageEnglish, 1234567, 1000, " \u2014 1,234,567 files, 1,000 hits"},
        {LanguageGerman, 312, 8672, " \u2014 312 Dateien, 8.672 Fundstellen"},
        {LanguageGerman, 1, 2, " \u2014 1 Datei, 2 Fundstellen"},
    };
    for (const auto& c : cases) {
        InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, c.language);
        EXPECT_EQ(foundCountsText(c.files, c.hits).toStdString(), c.text);
    }
    InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
}

TEST_F(ResultWindowTest, TheFirstFileIsSelectedBelowItsDirectoryRowWithItsHits)
{
    TempDir tree;
    tree.write("src/one.c", "int x;\nint needle = 1; /* needle */\n");
    tree.write("src/two.c", "needle\n");
    CResultDialog* window = searchToEnd("*.c", "needle", tree.path());
    ASSERT_NE(window, nullptr);

    CListFiles& files = window->fileList();
    ASSERT_EQ(files.rowCount(), 3);
    EXPECT_FALSE(files.recordAt(0)->isFile());
    EXPECT_EQ(files.recordAt(0)->fullPath(), tree / "src");
    EXPECT_EQ(files.selectedRow(), 1);
    const FoundFile* first = files.recordAt(1);
    EXPECT_EQ(first->fileName(), "one.c");
    EXPECT_NE(first->highlightSet(), nullptr) << "the rule set for *.c is looked up on arrival";

    CListText& hits = window->hitList();
    EXPECT_EQ(hits.currentFile(), first);
    ASSERT_EQ(hits.rowCount(), 2);
    EXPECT_EQ(hits.selectedRow(), 0);
    EXPECT_EQ(window->fileView().shownFile(), first);
    EXPECT_EQ(window->fileView().shownHit(), 1);
    // Once the text is loaded, its index complete: the hit at line 2, byte
    // 4 is "Row" 2 and "Column" 5, as the row shows.
    ASSERT_TRUE(waitUntil([window] { return window->fileView().textLoaded() && !window->fileView().isLoading(); }));
    EXPECT_EQ(window->statusBar().paneText(1), "Row       2");
    EXPECT_EQ(window->statusBar().paneText(2), "Column       5");

    // A header click sorts by its column; the selection stays on its file.
    emit files.header()->sectionClicked(1);
    EXPECT_EQ(files.sortOrder(), kSortByHitCount);
    EXPECT_EQ(files.recordAt(1)->fileName(), "two.c");
    EXPECT_EQ(files.recordAt(files.selectedRow()), first);

    // Selecting the directory row empties the hit list and the panes.
    files.selectRow(0);
    EXPECT_EQ(hits.rowCount(), 0);
    EXPECT_EQ(window->statusBar().paneText(1), " ");
    EXPECT_EQ(window->fileView().shownHit(), -1);
}

// A search held before its first file until it is stopped, so it is still
// running whatever the test does meanwhile.
class HeldRequest final : public SearchRequest {
public:
    explicit HeldRequest(const std::string& path) : SearchRequest("*.txt", "needle", path, true, false, false) {}

    int searchOpenedFile(FoundFile& file, int fd, std::int64_t size, bool sparse,
                         const std::atomic<int>* abortFlag) const override
    {
        while (abortFlag->load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return SearchRequest::searchOpenedFile(file, fd, size, sparse, abortFlag);
    }
};

class RunningSearchTest : public ResultWindowFixture {
protected:
    void SetUp() override
    {
        ResultWindowFixture::SetUp();
        m_tree.write("a.txt", "a needle here\n");
    }

    CResultDialog* startHeldSearch() { return host().openRequest(std::make_unique<HeldRequest>(m_tree.path())); }

    TempDir m_tree;
};

TEST_F(RunningSearchTest, EscapeFirstStopsTheSearchThenClosesTheWindow)
{
    CResultDialog* window = startHeldSearch();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->searchRunning());

    QTest::keyClick(window, Qt::Key_Escape);
    // The end of an aborted search is handled at once, before its text.
    EXPECT_FALSE(window->searchRunning());
    EXPECT_TRUE(window->button(kSaveButton)->isEnabled());
    EXPECT_FALSE(window->button(kAbortButton)->isEnabled());
    EXPECT_EQ(registry().count(), 1) << "the first Escape keeps the window";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(waitUntil([window] { return window->statusBar().paneText(0).startsWith("Search aborted !"); }));
    // With what it found until then, every file listed by then counted.
    window->flushNotifications();
    int files = 0;
    for (int row = 0; row < window->fileList().rowCount(); ++row)
        files += window->fileList().recordAt(row)->isFile() ? 1 : 0;
    const QString count = QLocale(QLocale::English).toString(files);
    EXPECT_EQ(window->statusBar().paneText(0), QString::fromUtf8("Search aborted ! \u2014 ") + count
                                                   + (files == 1 ? " file, " : " files, ") + count
                                                   + (files == 1 ? " hit" : " hits"));

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(registry().count(), 0);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RunningSearchTest, AMinimizedWindowShowsTheSearchedPathsInItsCaption)
{
    CResultDialog* window = startHeldSearch();
    ASSERT_NE(window, nullptr);
    const QString summary = window->windowTitle();
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());
    EXPECT_TRUE(waitUntil([&] { return window->windowTitle().startsWith(QString::fromStdString(m_tree.path())); }));
    // A size change while minimized keeps the summary to come back to.
    window->resize(window->width() + 10, window->height());
    QCoreApplication::processEvents();

    window->showNormal();
    EXPECT_EQ(window->windowTitle(), summary);
    window->stopSearch();
}

TEST_F(ResultWindowTest, WhileTheHostIsMinimizedTheStatusGoesToTheHostsCaption)
{
    TempDir tree;
    tree.write("a.txt", "needle\n");
    host().minimized = true;
    CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(host().caption.isEmpty());
    EXPECT_EQ(window->statusBar().paneText(0), QString());

    host().minimized = false;
    const QString firstCaption = host().caption;
    CResultDialog* second = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(second, nullptr);
    // The same text in its own status bar, but for the time the search
    // took; the host's caption is left alone.
    const auto withoutTime = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("\\([^)]*\\)")));
    };
    EXPECT_EQ(withoutTime(second->statusBar().paneText(0)), withoutTime(firstCaption));
    EXPECT_EQ(host().caption, firstCaption);
}

TEST_F(RunningSearchTest, TheCloseBoxOfARunningSearchOnlyStopsIt)
{
    CResultDialog* window = startHeldSearch();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->searchRunning());

    window->close();
    EXPECT_FALSE(window->searchRunning());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(registry().count(), 1);
    window->close();
    EXPECT_EQ(registry().count(), 0);
}

TEST_F(ResultWindowTest, NumberKeysAndCtrlTabSwitchBetweenWindows)
{
    TempDir tree;
    tree.write("a.txt", "needle\n");
    std::vector<CResultDialog*> windows;
    for (int i = 0; i < 3; ++i)
        windows.push_back(searchToEnd("*.txt", "needle", tree.path()));
    ASSERT_EQ(registry().count(), 3);
    CResultDialog* third = windows[2];
    third->activateWindow();
    ASSERT_TRUE(waitUntil([third] { return third->isActiveWindow(); }));

    QTest::keyClick(third, Qt::Key_2);
    EXPECT_TRUE(waitUntil([&] { return windows[1]->isActiveWindow(); }));
    EXPECT_EQ(registry().activeFlag(2), 1);
    EXPECT_EQ(registry().activeFlag(3), 0);
    EXPECT_TRUE(windows[0]->button(kFirstWindowButton + 1)->showsPressed())
        << "every window shows the active one's button pressed";

    QTest::keyClick(windows[1], Qt::Key_5);
    QCoreApplication::processEvents();
    EXPECT_TRUE(windows[1]->isActiveWindow()) << "no window 5: nothing happens";

    windows[2]->executeCommand(kNextWindowCommand);
    EXPECT_TRUE(waitUntil([&] { return host().window().isActiveWindow(); })) << "Ctrl+Tab in the last window";
    QTest::keyClick(windows[0], Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return windows[1]->isActiveWindow(); }));
}

TEST_F(ResultWindowTest, ClosingWindowTwoRenumbersWindowThree)
{
    TempDir tree;
    tree.write("a.txt", "needle\n");
    tree.write("b.txt", "other\n");
    CResultDialog* first = searchToEnd("*.txt", "needle", tree.path());
    CResultDialog* second = searchToEnd("*.txt", "other", tree.path());
    CResultDialog* third = searchToEnd("*.txt", "third", tree.path());
    ASSERT_NE(third, nullptr);
    const std::string thirdTitle = registry().titleAt(3);

    second->executeCommand(kIdCancel);
    ASSERT_EQ(registry().count(), 2);
    EXPECT_EQ(third->position(), 2);
    EXPECT_EQ(registry().titleAt(2), thirdTitle);
    for (CResultDialog* window : {first, third}) {
        EXPECT_EQ(window->button(kFirstWindowButton + 1)->toolTip().toStdString(), thirdTitle);
        EXPECT_TRUE(window->button(kFirstWindowButton + 1)->isEnabled());
        EXPECT_FALSE(window->button(kFirstWindowButton + 2)->isEnabled());
        EXPECT_TRUE(window->button(kFirstWindowButton + 2)->toolTip().isEmpty());
    }

    first->executeCommand(kFirstWindowButton + 1);
    EXPECT_TRUE(waitUntil([third] { return third->isActiveWindow(); })) << "key 2 now reaches the old window 3";
}

TEST_F(ResultWindowTest, ATenthSearchIsRefusedWhileNineWindowsAreOpen)
{
    TempDir tree;
    tree.write("a.txt", "x\n");
    for (int i = 0; i < 9; ++i)
        ASSERT_NE(searchToEnd("*.txt", "x", tree.path()), nullptr);
    CResultDialog* ninth = dynamic_cast<CResultDialog*>(registry().windowAt(9)->resultWidget());
    EXPECT_TRUE(ninth->button(kFirstWindowButton + 8)->isEnabled());

    // The host refuses a tenth (the search dialog with a message).
    EXPECT_EQ(startSearch("*.txt", "x", tree.path()), nullptr);
    EXPECT_EQ(registry().count(), 9);
}

TEST_F(ResultWindowTest, TheLastClosedWindowLeavesItsLayoutInTheConfiguration)
{
    TempDir tree;
    const auto [first, second] = twoFinishedSearches(tree);
    ASSERT_NE(second, nullptr);

    first->fileList().header()->resizeSection(2, 77);
    first->hitList().header()->resizeSection(0, 41);
    second->fileList().header()->resizeSection(2, 88);
    second->hitList().header()->resizeSection(0, 52);
    second->resize(640, 480);
    QCoreApplication::processEvents();

    first->executeCommand(kIdCancel);
    EXPECT_EQ(config().columnSettings()[2], 77);
    second->executeCommand(kIdCancel);
    EXPECT_EQ(config().columnSettings()[2], 88);
    EXPECT_EQ(config().columnSettings()[5], 52);
    const ScreenRect rect = config().resultWindowRect();
    EXPECT_EQ(rect.right - rect.left, 640);
    EXPECT_EQ(rect.bottom - rect.top, 480);
    EXPECT_EQ(config().verticalSplitter(), second->verticalSplitter());
    EXPECT_EQ(config().horizontalSplitter(), second->horizontalSplitter());

    CResultDialog* next = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->fileList().header()->sectionSize(2), 88) << "the next window starts with the stored widths";
    EXPECT_EQ(next->width(), 640);
}

// A cascaded window is not where the user put it: closing it leaves the
// stored rectangle alone, so the next session's first window does not open
// further down and smaller. Moved by the user, it stores its new place.
TEST_F(ResultWindowTest, OnlyAWindowWhereTheUserPutItStoresItsRectangle)
{
    TempDir tree;
    tree.write("a.txt", "needle\n");
    const std::vector<int> orders[] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    for (const std::vector<int>& order : orders) {
        std::vector<CResultDialog*> windows;
        for (int i = 0; i < 3; ++i) {
            windows.push_back(searchToEnd("*.txt", "needle", tree.path()));
            ASSERT_NE(windows.back(), nullptr);
        }
        const QRect first = windows[0]->geometry();
        ASSERT_NE(windows[2]->geometry(), first) << "the third window is cascaded";
        for (const int i : order)
            windows[static_cast<std::size_t>(i)]->executeCommand(kIdCancel);
        const ScreenRect rect = config().resultWindowRect();
        EXPECT_EQ(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), first)
            << "closed in the order " << order[0] << order[1] << order[2];
    }

    CResultDialog* first = searchToEnd("*.txt", "needle", tree.path());
    CResultDialog* second = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(second, nullptr);
    const QRect moved = second->geometry().translated(30, 40);
    second->setGeometry(moved);
    QCoreApplication::processEvents();
    first->executeCommand(kIdCancel);
    second->executeCommand(kIdCancel);
    const ScreenRect rect = config().resultWindowRect();
    EXPECT_EQ(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), moved);
}

TEST_F(ResultWindowTest, TheSummaryIsTheCaptionAndWindowButtonsCarryTheTitles)
{
    TempDir tree;
    tree.write("a.txt", "needle\n");
    CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), window->request().summaryText());
    EXPECT_EQ(window->button(kFirstWindowButton)->toolTip().toStdString(), registry().titleAt(1));
    EXPECT_EQ(window->button(kSaveButton)->toolTip(), "Save Search Hits (Ctrl+S)") << "with its key";
    EXPECT_EQ(window->button(kAbortButton)->toolTip(), "Abort Search (Esc)");
}

TEST_F(ResultWindowTest, ChangeColorReachesItsHook)
{
    TempDir tree;
    tree.write("a.txt", "needle\n");
    CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(window, nullptr);

    window->fileList().executeCommand(kFileListColorCommand);
    window->hitList().executeCommand(kHitListColorCommand);
    window->fileView().executeCommand(kViewChangeColorCommand);
    std::vector<std::pair<int, int>> sheets;
    for (const FakeResultHost::OptionsRequest& request : m_host->optionsRequests) {
        EXPECT_EQ(request.parent, window);
        sheets.emplace_back(request.startPage, request.role);
    }
    // The Colors page: no role from the file list, the hit list's and the
    // view's text roles from the others.
    EXPECT_EQ(sheets, (std::vector<std::pair<int, int>>{{1, 0}, {1, 3}, {1, 5}}));
}

TEST_F(ResultWindowTest, ANewHitListFontReachesEveryWindowAtOnce)
{
    TempDir tree;
    const auto [first, second] = twoFinishedSearches(tree);
    ASSERT_NE(second, nullptr);

    FontDescription hitFont = config().hitListFont();
    hitFont.height = -23;
    m_answers.queue(ScriptedDialogs::Answer::choosing(hitFont));
    first->hitList().executeCommand(kHitListFontCommand);
    EXPECT_EQ(second->hitList().font().pixelSize(), 23);

    // A new file list font is this list's alone until ApplySettings.
    FontDescription fileFont = config().fileListFont();
    fileFont.height = -27;
    m_answers.queue(ScriptedDialogs::Answer::choosing(fileFont));
    first->fileList().executeCommand(kFileListFontCommand);
    EXPECT_EQ(first->fileList().font().pixelSize(), 27);
    EXPECT_NE(second->fileList().font().pixelSize(), 27);
    host().applySettings();
    EXPECT_EQ(second->fileList().font().pixelSize(), 27);
}

TEST_F(ResultWindowTest, GermanWindowsTakeTheirTextsFromTheGermanTable)
{
    makeHost(LanguageGerman);
    TempDir tree;
    tree.write("a.txt", "kein Treffer\n");
    CResultDialog* window = searchToEnd("*.txt", "nadel", tree.path());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->fileList().recordAt(0)->fullPath(), "< keine datei gefunden !>");
    EXPECT_EQ(window->fileList().model()->headerData(2, Qt::Horizontal).toString(), "Größe");
    EXPECT_EQ(window->hitList().model()->headerData(2, Qt::Horizontal).toString(), "Fundstellen");
    EXPECT_EQ(window->button(kMaximizeButton)->toolTip(), "Dateiansicht maximieren (M)");
    window->ShowCaretPosition(4, 11);
    EXPECT_EQ(window->statusBar().paneText(1), "Zeile      12");
    EXPECT_EQ(window->statusBar().paneText(2), "Spalte       5");
}

} // namespace
} // namespace quorliner::testing
