// The file list on its own: numbering of arriving rows, the six sort
// orders, the cell texts and their fitting, the context menu.

#include "ResultTestSupport.h"

#include "framework/Fonts.h"
#include "framework/Menus.h"
#include "results/FileListModel.h"
#include "results/ListFiles.h"
#include "results/RowPainting.h"
#include "search/FoundFile.h"

#include <QHeaderView>
#include <QImage>

#include <algorithm>
#include <iterator>
#include <QMenu>

namespace quorliner::testing {
namespace {

class FileListTest : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        m_list = std::make_unique<CListFiles>(*m_config);
    }

    FoundFile& directory(const std::string& path)
    {
        m_records.push_back(FoundFile::createDirectoryRow(path));
        return *m_records.back();
    }

    FoundFile& file(const std::string& dir, const std::string& name, int hits, std::int64_t size, FileTime written,
                    FileTime created)
    {
        m_records.push_back(FoundFile::createFileRow(dir, name));
        FoundFile& record = *m_records.back();
        for (int i = 0; i < hits; ++i)
            record.addHit(i, 0, 1, "x", i + 1);
        record.setSize(size);
        record.setDates(written, written, created, 0);
        return record;
    }

    // Rows as names: a directory by its path, a file by its name.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < m_list->rowCount(); ++row) {
            const FoundFile* record = m_list->recordAt(row);
            names.push_back(record->isFile() ? record->fileName() : record->fullPath());
        }
        return names;
    }

    // Two directories, the later one sorting first by path.
    void addTwoDirectories()
    {
        std::vector<FoundFile*> batch{&directory("/x/b/"), &file("/x/b/", "b.txt", 3, 10, 2000, 1),
                                      &file("/x/b/", "a.txt", 1, 30, 1000, 2), &directory("/x/a/"),
                                      &file("/x/a/", "c.txt", 2, 5, 500, 3)};
        m_list->AddRecords(batch);
    }

    ScriptedDialogs m_answers;
    ScopedDialogs m_scope{m_answers};
    std::vector<std::unique_ptr<FoundFile>> m_records;
    std::unique_ptr<CListFiles> m_list;
};

TEST_F(FileListTest, ArrivingRowsAreNumberedByDirectoryAndPlace)
{
    addTwoDirectories();
    const std::vector<std::pair<int, int>> expected{{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}};
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const FoundFile* record = m_list->recordAt(row);
        EXPECT_EQ(std::make_pair(record->listState1(), record->listState2()), expected[static_cast<std::size_t>(row)])
            << "row " << row;
    }
}

TEST_F(FileListTest, EverySortOrderKeepsDirectoryRowsAboveTheirFiles)
{
    addTwoDirectories();
    const struct {
        int order;
        std::vector<std::string> rows;
    } cases[] = {
        {kSortByName, {"/x/a/", "c.txt", "/x/b/", "a.txt", "b.txt"}},
        {kSortByHitCount, {"/x/a/", "c.txt", "/x/b/", "a.txt", "b.txt"}},
        {kSortBySize, {"/x/a/", "c.txt", "/x/b/", "b.txt", "a.txt"}},
        {kSortByLastWrite, {"/x/a/", "c.txt", "/x/b/", "a.txt", "b.txt"}},
        {kSortByCreation, {"/x/a/", "c.txt", "/x/b/", "b.txt", "a.txt"}},
        {kSortNone, {"/x/b/", "b.txt", "a.txt", "/x/a/", "c.txt"}},
    };
    for (const auto& c : cases) {
        m_list->SortBy(c.order);
        EXPECT_EQ(rows(), c.rows) << "order " << c.order;
        EXPECT_EQ(m_list->sortOrder(), c.order);
    }
}

TEST_F(FileListTest, RowsArrivingAfterASortAreAppendedUntilTheNextSort)
{
    addTwoDirectories();
    m_list->SortBy(kSortByName);
    m_list->AddRecord(directory("/x/0/"));
    m_list->AddRecord(file("/x/0/", "z.txt", 1, 1, 1, 1));
    EXPECT_EQ(rows(), (std::vector<std::string>{"/x/a/", "c.txt", "/x/b/", "a.txt", "b.txt", "/x/0/", "z.txt"}));
    m_list->SortBy(kSortByName);
    EXPECT_EQ(rows(), (std::vector<std::string>{"/x/0/", "z.txt", "/x/a/", "c.txt", "/x/b/", "a.txt", "b.txt"}));
}

TEST_F(FileListTest, TheSelectionStaysOnItsRecordWhenRowsAreSorted)
{
    addTwoDirectories();
    m_list->selectRow(2); // a.txt
    m_list->SortBy(kSortByName);
    ASSERT_EQ(m_list->selectedRow(), 3);
    EXPECT_EQ(m_list->recordAt(3)->fileName(), "a.txt");
}

TEST_F(FileListTest, CellsShowNameWithBlanksForHitsAndTheNumbers)
{
    FoundFile& withHits = file("/d/", "hit.txt", 12, 4096, 0, 0);
    FoundFile& without = file("/d/", "none.txt", 0, 7, 0, 0);
    EXPECT_EQ(FileListModel::cellText(withHits, 0), "  hit.txt");
    EXPECT_EQ(FileListModel::cellText(without, 0), "none.txt");
    EXPECT_EQ(FileListModel::cellText(withHits, 1), "12");
    EXPECT_EQ(FileListModel::cellText(withHits, 2), "4096");
    EXPECT_EQ(FileListModel::cellText(withHits, 3), withHits.lastWriteText());
    EXPECT_EQ(FileListModel::cellText(directory("/Some/Dir/"), 0), "/Some/Dir/");
    EXPECT_EQ(FileListModel::cellText(directory("/Some/Dir/"), 2), "");
}

TEST_F(FileListTest, WithoutStoredWidthsTheColumnsFitCountsSizesDatesAndHeaders)
{
    // Four-digit hit counts and ten-digit sizes, in both date formats.
    for (const int format : {0, 1}) {
        m_config->setDateFormat(format);
        CListFiles list(*m_config);
        const FoundFile& record = file("/d/", "big.bin", 4321, 9876543210LL, 1700000000, 1600000000);
        const QFontMetrics metrics(list.font());
        for (int column = 1; column < 5; ++column) {
            const QString text = QString::fromStdString(FileListModel::cellText(record, column));
            EXPECT_EQ(fittedCellText(metrics, text, list.header()->sectionSize(column)), text) << column;
        }
        for (int column = 0; column < 5; ++column)
            EXPECT_GE(list.header()->sectionSize(column), list.header()->sectionSizeHint(column)) << column;
    }
}

TEST_F(FileListTest, ALongNameEndsAtItsColumnAndTheHeaderShowsTheSortOrder)
{
    m_config->columnSettings()[0] = 60;
    m_config->columnSettings()[1] = 200;
    CListFiles list(*m_config);
    list.resize(600, 200);
    list.show();
    FoundFile* rows[] = {&file("/d/", std::string(80, 'W'), 1, 1, 0, 0)};
    list.AddRecords(rows);
    QCoreApplication::processEvents();
    const QImage image = list.viewport()->grab().toImage();
    const QColor background = toQColor(m_config->controlBrush(RoleFileListFiles, list.hasFocus()));
    const QRect cell = list.visualRect(list.model()->index(0, 0));
    // The hit count "1" stands at the right end of column 1; the rest of it
    // shows no part of the name (inside the focus frame).
    for (int x = 60; x < 60 + 150; ++x) {
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            ASSERT_EQ(image.pixelColor(x, y), background) << x << "," << y;
    }

    EXPECT_TRUE(list.header()->isSortIndicatorShown());
    EXPECT_EQ(list.header()->sortIndicatorSection(), -1) << "arrival order has no column";
    list.SortBy(kSortBySize);
    EXPECT_EQ(list.header()->sortIndicatorSection(), 2);
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    list.SortBy(kSortNone);
    EXPECT_EQ(list.header()->sortIndicatorSection(), -1);
}

TEST_F(FileListTest, NarrowColumnsShowAnEllipsisOrNothing)
{
    const QFontMetrics metrics(makeFont(m_config->fileListFont()));
    const QString text = QStringLiteral("123456");
    const int fits = metrics.horizontalAdvance(text) + 3;
    const int dots = metrics.horizontalAdvance(QStringLiteral("...")) + 3;
    const struct {
        int width;
        QString shown;
    } cases[] = {{fits + 10, text}, {fits, text}, {fits - 1, "..."}, {dots, "..."}, {dots - 1, ""}, {0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(fittedCellText(metrics, text, c.width), c.shown) << "width " << c.width;
}

TEST_F(FileListTest, ColumnsStartWithTheStoredWidthsAndWriteThemBack)
{
    const int stored[] = {140, 33, 70, 120, 130};
    std::copy(std::begin(stored), std::end(stored), m_config->columnSettings().begin());
    CListFiles list(*m_config);
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(list.header()->sectionSize(column), stored[column]) << column;
    list.header()->resizeSection(4, 12);
    list.saveColumnWidths();
    EXPECT_EQ(m_config->columnSettings()[4], 12);
    EXPECT_EQ(m_config->columnSettings()[5], 50) << "the hit list's widths stay";
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), "#");
    EXPECT_EQ(list.model()->headerData(3, Qt::Horizontal).toString(), "Last Change Date");
}

TEST_F(FileListTest, WithUseFocusAFocusedListPaintsTheCurrentBackground)
{
    m_list->resize(300, 200);
    m_list->show();
    m_list->activateWindow();
    m_list->setFocus();
    ASSERT_TRUE(waitUntil([this] { return m_list->hasFocus(); }));
    m_config->setRoleSlot(RoleViewCurrentBackground, RoleBackground, 14);
    m_config->recomputeDerived();
    auto emptyArea = [this] { return m_list->viewport()->grab().toImage().pixelColor(150, 150); };
    const QColor window = toQColor(m_config->roleColor(RoleFileListFiles, RoleBackground));
    const QColor current = toQColor(m_config->roleColor(RoleViewCurrentBackground, RoleBackground));
    ASSERT_NE(window, current);

    EXPECT_EQ(emptyArea(), window);
    m_config->setUseFocus(1);
    EXPECT_EQ(emptyArea(), current);
}

std::vector<std::string> menuTexts(const QMenu& menu)
{
    std::vector<std::string> texts;
    for (const QAction* action : menu.actions())
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

TEST_F(FileListTest, TheContextMenuChecksTheCurrentOrderInBothLanguages)
{
    m_list->SortBy(kSortByHitCount);
    std::unique_ptr<QMenu> menu = m_list->makeContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(*menu), (std::vector<std::string>{"Change Font", "Change Color ", "Sort by", "-",
                                                           "Open in Editor", "Open Containing Folder", "-",
                                                           "Copy all"}));
    QMenu* sortBy = submenuAt(menu.get(), 2);
    ASSERT_NE(sortBy, nullptr);
    EXPECT_EQ(menuTexts(*sortBy), (std::vector<std::string>{"None", "-", "Filename", "Search Hit Count", "Filesize",
                                                            "Last Write Date", "Creation Date"}));
    EXPECT_TRUE(findMenuCommand(sortBy, kSortByHitCount)->isChecked());
    EXPECT_FALSE(findMenuCommand(sortBy, kSortNone)->isChecked());

    InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageGerman);
    menu = m_list->makeContextMenu();
    EXPECT_EQ(menuTexts(*menu), (std::vector<std::string>{"Font ändern   ", "Farben ändern ", "Sortierung nach ", "-",
                                                           "Im Editor öffnen", "Ordner öffnen", "-",
                                                           "Alle kopieren"}));
    EXPECT_EQ(menuTexts(*submenuAt(menu.get(), 2))[4], "Dateigröße");
}

TEST_F(FileListTest, AKeyboardMenuOpensNearTheTopLeftCorner)
{
    m_list->resize(300, 200);
    const QPoint corner = m_list->mapToGlobal(m_list->contentsRect().topLeft());
    EXPECT_EQ(m_list->contextMenuPoint(QPoint(), true), corner + QPoint(2, 10));
    const QPoint inside = m_list->mapToGlobal(QPoint(50, 60));
    EXPECT_EQ(m_list->contextMenuPoint(inside, false), inside);
    EXPECT_EQ(m_list->contextMenuPoint(m_list->mapToGlobal(QPoint(-40, 5)), false), corner + QPoint(2, 10));
}

TEST_F(FileListTest, ChangeFontReplacesTheFileListFontOnlyWhenChosen)
{
    const FontDescription before = m_config->fileListFont();
    m_answers.queue(ScriptedDialogs::Answer::cancel());
    m_list->executeCommand(kFileListFontCommand);
    EXPECT_EQ(m_config->fileListFont(), before);

    FontDescription chosen = before;
    chosen.faceName = "DejaVu Sans";
    chosen.height = -30;
    m_answers.queue(ScriptedDialogs::Answer::choosing(chosen));
    m_list->executeCommand(kFileListFontCommand);
    EXPECT_EQ(m_config->fileListFont(), chosen);
    EXPECT_EQ(m_list->font().pixelSize(), 30);
    ASSERT_EQ(m_answers.questions().size(), 2u);
    EXPECT_EQ(m_answers.questions()[0].kind, ScriptedDialogs::Kind::Font);
}

} // namespace
} // namespace quorliner::testing
