#include "framework/LanguageDialogs.h"
#include "language/LanguageTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace quorliner {
namespace {

const DialogTemplate kSearchLike = {
    115, 320, 92, "Helv", 8, "",
    {
        {211, ControlKind::Label, 2, 4, 51, 8, ""},
        {113, ControlKind::RadioButton, 2, 36, 48, 10, ""},
        {110, ControlKind::CheckBox, 3, 63, 137, 10, ""},
        {253, ControlKind::CheckBox, 149, 64, 155, 10, ""},
        {116, ControlKind::DefaultPushButton, 3, 77, 59, 14, ""},
        {2, ControlKind::PushButton, 259, 77, 59, 14, ""},
    },
};

struct Expected {
    int id;
    const char* german;
    const char* english;
};

class LanguageTexts : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, GetParam()); }
    void TearDown() override { InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish); }
    const char* pick(const Expected& e) const { return GetParam() == LanguageGerman ? e.german : e.english; }
};

TEST_P(LanguageTexts, TheDialogsGroupReplacesItsControlTextsAndCaption)
{
    CDlgLanguage dialog(&kSearchLike, nullptr);
    EXPECT_EQ(dialog.group(), 115);
    dialog.createWindow();

    const Expected expected[] = {
        {211, "Dateiname", "Filenamepattern"},
        {113, "Such&pfad", "Search&path"},
        {110, "auch &Unterverzeichnisse durchsuchen", "Incl&uding Subdirectories"},
        {253, "Groß- und Kleinschreibung berücksichtigen", "Search is case sensitive"},
        {116, "&Suche beginnen", "&Start Search"},
        {2, "&Beenden", "Clos&e"},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(controlText(dialog.control(e.id)), QString::fromUtf8(pick(e))) << e.id;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Quorliner V2.11"));
}

// Group 1162 names controls 113, 211 and 212 that are no controls of the
// output dialog (report labels); a dialog that has them anyway takes them,
// one that lacks them is left alone.
TEST_P(LanguageTexts, RowsForMissingControlsChangeNothing)
{
    const DialogTemplate output = {
        1162, 200, 100, "Helv", 8, "",
        {
            {290, ControlKind::GroupBox, 2, 2, 100, 40, ""},
            {2, ControlKind::PushButton, 120, 80, 50, 14, ""},
            {999, ControlKind::PushButton, 60, 80, 50, 14, "unverändert"},
        },
    };
    CDlgLanguage dialog(&output, nullptr);
    dialog.createWindow();
    const Expected group = {290, " Ausgabe auf ... ", "Send Data to ... "};
    EXPECT_EQ(dialog.control<QGroupBox>(290)->title(), QString::fromUtf8(pick(group)));
    EXPECT_EQ(controlText(dialog.control(2)), GetParam() == LanguageGerman ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
    EXPECT_EQ(controlText(dialog.control(999)), QStringLiteral("unverändert"));
    EXPECT_EQ(dialog.windowTitle(), GetParam() == LanguageGerman ? QStringLiteral("Ausgabe der Suchergebnisse")
                                                                 : QStringLiteral("Print / Write Search Hits"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageTexts, ::testing::Values(LanguageGerman, LanguageEnglish),
                         [](const auto& info) { return info.param == LanguageGerman ? "German" : "English"; });

// A table of our own: two rows for one control, the later one wins.
const LanguageTable kTwiceTable[] = {
    {700, 101, "erst", "first"},
    {700, 20, "Titel", "Title"},
    {700, 101, "zuletzt", "last"},
    {701, 101, "andere Gruppe", "other group"},
};

TEST(LanguagePages, TextsApplyWhenThePageIsFirstShownAndMarkIt)
{
    InitLanguage(1, 4, kTwiceTable, LanguageGerman);
    const DialogTemplate page = {700, 100, 50, "Helv", 8, "", {{101, ControlKind::CheckBox, 2, 2, 80, 10, "Vorgabe"}}};
    PropertySheet sheet(QStringLiteral("Einstellungen"), nullptr, 0);
    CPPLanguage shown(&page, 0);
    CPPLanguage neverShown(&page, 0);
    sheet.addPage(&shown);
    sheet.addPage(&neverShown);
    sheet.createWindow();

    EXPECT_TRUE(shown.initialised());
    EXPECT_FALSE(neverShown.initialised());
    EXPECT_EQ(controlText(shown.control(101)), QStringLiteral("zuletzt"));
    // The caption row names no control of a page and leaves the sheet's title.
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Einstellungen"));
    InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
}

TEST(LanguageDialogs, DefaultConstructedDialogTakesTheGroupSetLater)
{
    InitLanguage(1, 4, kTwiceTable, LanguageEnglish);
    class Later : public CDlgLanguage {
    public:
        Later()
        {
            setGroup(700);
            auto* box = new QCheckBox(this);
            addControl(box, 101);
        }
    } dialog;
    dialog.createWindow();
    EXPECT_EQ(controlText(dialog.control(101)), QStringLiteral("last"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Title"));
    InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
}

} // namespace
} // namespace quorliner
