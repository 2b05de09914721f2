#include "framework/Dialog.h"
#include "framework/PropertySheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace quorliner {
namespace {

TEST(DialogUnits, ConvertLikeThePlatformWithRounding)
{
    struct Case {
        int baseWidth, baseHeight;
        int x, y, width, height;
        QRect expected;
    };
    const Case cases[] = {
        // 53*6/4 = 79.5 → 80; 2*13/8 = 3.25 → 3; right 318*6/4 = 477; bottom 81*13/8 = 131.6 → 132.
        {6, 13, 53, 2, 265, 79, QRect(80, 3, 397, 129)},
        {6, 13, 0, 0, 320, 92, QRect(0, 0, 480, 150)},
        // Edges round on their own: 3*7/4 = 5.25 → 5, (3+59)*7/4 = 108.5 → 109.
        {7, 16, 3, 77, 59, 14, QRect(5, 154, 104, 28)},
        {5, 8, 1, 1, 1, 1, QRect(1, 1, 2, 1)},
    };
    for (const Case& c : cases) {
        const DialogUnits units(c.baseWidth, c.baseHeight);
        EXPECT_EQ(units.toPixels(c.x, c.y, c.width, c.height), c.expected) << c.x << "," << c.y;
    }
}

TEST(DialogUnits, BaseUnitsComeFromTheDialogFont)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    const DialogUnits large(font);
    font.setPixelSize(10);
    const DialogUnits small(font);
    const QFontMetrics metrics(font);
    EXPECT_EQ(small.baseHeight(), metrics.height());
    EXPECT_GT(small.baseWidth(), 0);
    EXPECT_GT(large.baseWidth(), small.baseWidth());
    EXPECT_GT(large.baseHeight(), small.baseHeight());
}

const DialogTemplate kSmallTemplate = {
    901, 320, 92, "Helv", 8, "Klein",
    {
        {211, ControlKind::Label, 2, 4, 51, 8, "Dateiname"},
        {105, ControlKind::ComboBox, 53, 2, 265, 79, ""},
        {113, ControlKind::RadioButton, 2, 36, 48, 10, "Such&pfad"},
        {111, ControlKind::RadioButton, 2, 50, 106, 11, "&Arbeitsplatz durchsuchen"},
        {110, ControlKind::CheckBox, 3, 63, 137, 10, "auch &Unterverzeichnisse durchsuchen"},
        {116, ControlKind::DefaultPushButton, 3, 77, 59, 14, "&Suche beginnen"},
        {2, ControlKind::PushButton, 259, 77, 59, 14, "&Beenden"},
    },
};

TEST(DialogTemplates, ControlsArePlacedByDialogUnitsOfTheDialogFont)
{
    Dialog dialog(&kSmallTemplate, nullptr);
    dialog.createWindow();
    const DialogUnits units = dialog.dialogUnits();
    ASSERT_EQ(units.baseHeight(), QFontMetrics(dialogFont(kSmallTemplate)).height());

    EXPECT_EQ(dialog.size(), QSize(units.toPixelsX(320), units.toPixelsY(92)));
    for (const ControlTemplate& control : kSmallTemplate.controls) {
        QWidget* widget = dialog.control(control.id);
        ASSERT_NE(widget, nullptr) << control.id;
        const QRect expected = units.toPixels(control.x, control.y, control.width, control.height);
        EXPECT_EQ(widget->pos(), expected.topLeft()) << control.id;
        EXPECT_EQ(widget->width(), expected.width()) << control.id;
        if (control.kind != ControlKind::ComboBox) {
            EXPECT_EQ(widget->height(), expected.height()) << control.id;
        }
    }
    // A combo box's template height includes its list; closed, it is as
    // high as it needs to be.
    auto* combo = dialog.control<QComboBox>(105);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->height(), combo->sizeHint().height());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Klein"));
    EXPECT_TRUE(dialog.control<QPushButton>(116)->isDefault());
}

TEST(DialogTemplates, TabOrderIsTemplateOrderAndRadiosExcludeEachOther)
{
    Dialog dialog(&kSmallTemplate, nullptr);
    dialog.createWindow();
    QWidget* next = dialog.control(105)->nextInFocusChain();
    while (next != nullptr && controlId(next) == 0) // the combo box's own edit
        next = next->nextInFocusChain();
    EXPECT_EQ(controlId(next), 113);

    auto* path = dialog.control<QRadioButton>(113);
    auto* computer = dialog.control<QRadioButton>(111);
    path->setChecked(true);
    computer->setChecked(true);
    EXPECT_FALSE(path->isChecked());
    // A label shows its mnemonic marks as plain letters.
    EXPECT_EQ(dialog.control<QLabel>(211)->text(), QStringLiteral("Dateiname"));
}

TEST(Controls, FoundByNumberInsideTheWindowOnly)
{
    Dialog outer(&kSmallTemplate, nullptr);
    outer.createWindow();
    // A window owned by the dialog has controls of its own with the same numbers.
    Dialog owned(&kSmallTemplate, &outer);
    owned.createWindow();
    EXPECT_EQ(findControl(&outer, 116)->window(), &outer);
    EXPECT_EQ(findControl(&owned, 116)->window(), &owned);
    EXPECT_EQ(findControl(&outer, 4711), nullptr);
    EXPECT_EQ(findControl<QCheckBox>(&outer, 116), nullptr); // a button, not a check box
}

// A page that records what the sheet asked of it.
class RecordingPage : public PropertyPage {
public:
    int applied = 0;
    int initialised = 0;

protected:
    bool onInitDialog() override
    {
        ++initialised;
        return true;
    }
    bool onApply() override
    {
        ++applied;
        return true;
    }
};

TEST(PropertySheets, OnlyShownPagesApplyAndApplyFollowsTheModifiedMarks)
{
    // Pages live shorter than their sheet, as members of a sheet class do.
    PropertySheet sheet(QStringLiteral("Einstellungen"), nullptr, 1);
    RecordingPage general;
    RecordingPage colors;
    RecordingPage fonts;
    for (RecordingPage* page : {&general, &colors, &fonts})
        sheet.addPage(page);
    sheet.createWindow();

    EXPECT_EQ(sheet.activeIndex(), 1);
    EXPECT_TRUE(colors.isCreated());
    EXPECT_FALSE(general.isCreated());
    QWidget* apply = sheet.control(PropertySheet::kApplyCommand);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->isEnabled());

    colors.setModified();
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_TRUE(sheet.executeCommand(PropertySheet::kApplyCommand));
    EXPECT_EQ(colors.applied, 1);
    EXPECT_FALSE(colors.isModified());
    EXPECT_FALSE(apply->isEnabled());

    sheet.setActivePage(2);
    sheet.setActivePage(1);
    EXPECT_EQ(colors.initialised, 1); // shown again, made once
    sheet.executeCommand(kIdOk);
    EXPECT_EQ(colors.applied, 2);
    EXPECT_EQ(fonts.applied, 1);
    EXPECT_EQ(general.applied, 0);
    EXPECT_EQ(sheet.result(), kIdOk);
}

} // namespace
} // namespace quorliner
