// The hit list on its own: its cells, the display text of a line, the
// width rule of the text column and what a row paints.

#include "ResultTestSupport.h"

#include "results/HitListModel.h"
#include "results/ListText.h"
#include "results/RowPainting.h"
#include "framework/Menus.h"
#include "search/FoundFile.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMenu>

namespace quorliner::testing {
namespace {

class HitListTest : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        m_file = FoundFile::createFileRow("/d/", "sample.c");
    }

    std::unique_ptr<CListText> makeList()
    {
        auto list = std::make_unique<CListText>(*m_config);
        list->resize(600, 200);
        list->show();
        return list;
    }

    QColor pixel(CListText& list, int x, int row)
    {
        const QImage image = list.viewport()->grab().toImage();
        // Near the row's top, above the letters without ascenders that the
        // samples use.
        const int height = list.sizeHintForRow(0);
        return image.pixelColor(x, row * height + 1);
    }

    QColor background(int role) const { return toQColor(m_config->roleColor(role, RoleBackground)); }

    std::unique_ptr<FoundFile> m_file;
};

TEST_F(HitListTest, CellsShowLineColumnAndTheLineAsDisplayed)
{
    m_file->addHit(100, 4, 10, "    needle", 12);
    m_file->addHit(200, 2, 8, "\t\tneedle\tx", 13);
    m_file->addReadErrorHit();
    // 301 bytes into its line, the text beginning 255 bytes before it.
    m_file->addHit(700, 255, 261, std::string(255, '-') + "needle", 14, 301);
    auto list = makeList();
    list->FillHits(m_file.get());
    HitListModel& model = list->listModel();
    ASSERT_EQ(list->rowCount(), 4);

    const struct {
        int row;
        const char* line;
        const char* column;
        const char* text;
    } cases[] = {
        {0, "12", "5", "    needle"},
        {1, "13", "3", "  needle x"},
        {2, "-1", "0", "Error during Reading !"},
        {3, "14", "302", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model.cellText(c.row, 0), c.line);
        EXPECT_EQ(model.cellText(c.row, 1), c.column);
        if (c.text != nullptr) {
            EXPECT_EQ(model.cellText(c.row, 2), c.text);
        }
    }
    list->FillHits(nullptr);
    EXPECT_EQ(list->rowCount(), 0);
}

TEST_F(HitListTest, DosTextIsConvertedForDisplayWithByteColumnsKept)
{
    m_config->setShowASCII(1);
    m_file->addHit(0, 0, 2, "\x81\xE1", 1);
    auto list = makeList();
    list->FillHits(m_file.get());
    EXPECT_EQ(list->listModel().cellText(0, 2), QString::fromUtf8("üß"));
}

TEST_F(HitListTest, WithoutStoredWidthsRowAndColumnFitAndTheHeaderKeepsItsFont)
{
    // A list font twice as high as the header's.
    const QFont headerFont = QApplication::font("QHeaderView");
    m_config->setHitListFont({.faceName = "DejaVu Sans", .height = -2 * QFontMetrics(headerFont).height()});
    m_file->addHit(100, 4, 10, "    needle", 123456);
    m_file->addHit(200, 0, 6, "needle", 654321, 12344);
    auto list = makeList();
    list->FillHits(m_file.get());
    EXPECT_EQ(list->header()->font().pixelSize(), headerFont.pixelSize());
    EXPECT_EQ(list->header()->font().pointSizeF(), headerFont.pointSizeF());
    EXPECT_NE(list->header()->font().pixelSize(), list->font().pixelSize());
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const QString text = list->listModel().cellText(row, column);
            EXPECT_EQ(fittedCellText(metrics, text, list->header()->sectionSize(column)), text) << row << "," << column;
        }
    }
    for (int column = 0; column < 2; ++column)
        EXPECT_GE(list->header()->sectionSize(column), list->header()->sectionSizeHint(column)) << "header " << column;
}

TEST_F(HitListTest, TheTextColumnFillsTheRestOfTheRow)
{
    m_config->columnSettings()[5] = 40;
    m_config->columnSettings()[6] = 30;
    auto list = makeList();
    for (const int width : {600, 300, 80}) {
        list->resize(width, 200);
        EXPECT_EQ(list->header()->sectionSize(2), std::max(0, list->viewport()->width() - 40 - 30 - 4));
        EXPECT_EQ(list->header()->sectionSize(0), 40);
    }
    // Enough hits for a vertical scroll bar: the text column gives way to it.
    list->resize(300, 200);
    const int wideViewport = list->viewport()->width();
    for (int line = 1; line <= 200; ++line)
        m_file->addHit(line * 10, 0, 1, "x", line);
    list->FillHits(m_file.get());
    QCoreApplication::processEvents();
    ASSERT_LT(list->viewport()->width(), wideViewport);
    EXPECT_EQ(list->header()->sectionSize(2), list->viewport()->width() - 40 - 30 - 4);
}

TEST_F(HitListTest, TheHitIsMarkedInRoleSixAndInRoleSevenWhenSelected)
{
    m_config->setUseHilighting(0);
    m_file->addHit(10, 4, 10, "xxxxnnnnnnxxxxxxxxxxxxxxx", 1);
    m_file->addHit(40, 4, 10, "xxxxnnnnnnxxxxxxxxxxxxxxx", 2);
    auto list = makeList();
    list->FillHits(m_file.get());
    list->selectRow(1);
    const QFontMetrics metrics(list->font());
    const int x0 = list->header()->sectionSize(0) + list->header()->sectionSize(1);
    const int inHit = x0 + metrics.horizontalAdvance("xxxxnnn");
    const int afterText = x0 + metrics.horizontalAdvance("xxxxnnnnnnxxxxxxxxxxxxxxx") + 20;

    EXPECT_EQ(pixel(*list, inHit, 0), background(RoleViewSearchHit));
    EXPECT_EQ(pixel(*list, inHit, 1), background(RoleViewCurrentHit));
    EXPECT_EQ(pixel(*list, afterText, 0), background(RoleHitListText));
    EXPECT_EQ(pixel(*list, afterText, 1), background(RoleHitListCursor)) << "without highlighting the cursor spans the row";
}

TEST_F(HitListTest, WithHighlightingTheCursorCoversOnlyTheNumberColumns)
{
    m_file->setHighlightSet(m_config->FindHighlightSet("sample.c"));
    ASSERT_NE(m_file->highlightSet(), nullptr);
    m_file->addHit(10, 4, 10, "int needle x", 1);
    auto list = makeList();
    list->FillHits(m_file.get());
    list->selectRow(0);
    const int x0 = list->header()->sectionSize(0) + list->header()->sectionSize(1);
    const QFontMetrics metrics(list->font());
    const int afterText = x0 + metrics.horizontalAdvance("int needle x") + 20;

    EXPECT_EQ(pixel(*list, x0 - 2, 0), background(RoleHitListCursor));
    EXPECT_EQ(pixel(*list, afterText, 0), background(RoleHitListText));
}

TEST_F(HitListTest, ContextMenuAndChangeFont)
{
    auto list = makeList();
    std::unique_ptr<QMenu> menu = list->makeContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 7);
    EXPECT_EQ(menu->actions()[0]->text(), "Change Color");
    EXPECT_EQ(menu->actions()[1]->text(), "Change Font");
    EXPECT_EQ(menu->actions()[3]->text(), "Open in Editor");
    EXPECT_EQ(menu->actions()[4]->text(), "Open Containing Folder");
    EXPECT_EQ(menu->actions()[6]->text(), "Copy all");
    // Without a window that opens rows, nothing can be opened.
    EXPECT_FALSE(findMenuCommand(menu.get(), kOpenInEditorCommand)->isEnabled());
    InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageGerman);
    EXPECT_EQ(list->makeContextMenu()->actions()[6]->text(), "Alle kopieren");
    InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
    const QPoint corner = list->mapToGlobal(list->contentsRect().topLeft());
    EXPECT_EQ(list->contextMenuPoint(QPoint(), true), corner + QPoint(2, 2));

    ScriptedDialogs answers;
    ScopedDialogs scope(answers);
    FontDescription chosen = m_config->hitListFont();
    chosen.height = -25;
    answers.queue(ScriptedDialogs::Answer::choosing(chosen));
    int applied = 0;
    list->setFontChangedHandler([&] {
        ++applied;
        list->SetListFont();
    });
    list->executeCommand(kHitListFontCommand);
    EXPECT_EQ(m_config->hitListFont(), chosen);
    EXPECT_EQ(applied, 1) << "every window takes the new hit list font";
    EXPECT_EQ(list->font().pixelSize(), 25);
}

} // namespace
} // namespace quorliner::testing
