// The options sheet on a host with real results windows: what its pages
// show, what OK, Apply and Cancel write into the configuration, one sheet
// at a time, and the new colours, fonts and dates in every open window.

#include "results/ResultTestSupport.h"

#include "config/ConfigFile.h"
#include "fileview/FileViewIds.h"
#include "fileview/ShowText.h"
#include "framework/Fonts.h"
#include "results/ListFiles.h"
#include "results/ListText.h"
#include "search/FoundFile.h"
#include "settings/ColorControls.h"
#include "settings/OptionsSheet.h"
#include "support/ModalWatch.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <utility>

namespace quorliner::testing {
namespace {

class OptionsSheetTest : public ResultWindowFixture {
protected:
    void TearDown() override
    {
        m_sheet.reset();
        ResultWindowFixture::TearDown();
    }

    // A sheet shown without a modal loop, so the test can drive it.
    CPSOption& openSheet(int page = CPSOption::GeneralPage, int role = 0)
    {
        m_sheet = std::make_unique<CPSOption>(host(), nullptr, page, role);
        m_sheet->createWindow();
        m_sheet->show();
        return *m_sheet;
    }

    template <class T = QWidget>
    T* control(PropertyPage& page, int id)
    {
        page.ensureCreated();
        return findControl<T>(&page, id);
    }
    QAbstractButton& button(PropertyPage& page, int id) { return *control<QAbstractButton>(page, id); }
    QLineEdit& edit(PropertyPage& page, int id) { return *control<QLineEdit>(page, id); }
    QSlider& slider(PropertyPage& page, int id) { return *control<QSlider>(page, id); }

    // As a user types: the edit marks its text changed.
    static void retype(QLineEdit& edit, const QString& text)
    {
        edit.selectAll();
        edit.del();
        QTest::keyClicks(&edit, text);
    }

    QPushButton& applyButton() { return *findControl<QPushButton>(m_sheet.get(), PropertySheet::kApplyCommand); }

    std::unique_ptr<CPSOption> m_sheet;
};

TEST_F(OptionsSheetTest, GeneralPageShowsTheStoredSettings)
{
    config().setSaveCount(25);
    config().setPriority(1);
    config().setUseFocus(1);
    config().setSearchASCII(1);
    config().setLanguage(1);
    config().setUseHilighting(0);
    config().setDateFormat(1);
    CPSOption& sheet = openSheet();
    CDlgOption& general = sheet.generalPage();

    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(sheet.activeIndex(), CPSOption::GeneralPage);
    EXPECT_EQ(edit(general, CDlgOption::kSaveCountEdit).text(), QStringLiteral("   25"));
    EXPECT_EQ(edit(general, CDlgOption::kSaveCountEdit).maxLength(), 5);
    QSlider& priority = slider(general, CDlgOption::kPriorityBar);
    EXPECT_EQ(std::make_pair(priority.minimum(), priority.maximum()), std::make_pair(0, 4));
    EXPECT_EQ(priority.value(), 1);
    EXPECT_TRUE(button(general, CDlgOption::kFocusColorBox).isChecked());
    EXPECT_TRUE(button(general, CDlgOption::kDosTextRadio).isChecked());
    EXPECT_FALSE(button(general, CDlgOption::kNativeTextRadio).isChecked());
    EXPECT_TRUE(button(general, CDlgOption::kEnglishRadio).isChecked());
    EXPECT_FALSE(button(general, CDlgOption::kHighlightingBox).isChecked());
    EXPECT_TRUE(button(general, CDlgOption::kMonthDayRadio).isChecked());
    EXPECT_FALSE(button(general, CDlgOption::kDayMonthRadio).isChecked());
    EXPECT_FALSE(button(general, CDlgOption::kSaveActDirBox).isChecked());
    EXPECT_TRUE(button(general, CDlgOption::kSaveActDirBox).isEnabled());
    // Pages never shown stay unmade.
    EXPECT_FALSE(sheet.colorsPage().isCreated());
    EXPECT_FALSE(sheet.fontsPage().isCreated());

    config().setSaveCount(123456);
    CPSOption& wide = openSheet();
    EXPECT_EQ(edit(wide.generalPage(), CDlgOption::kSaveCountEdit).text(), QStringLiteral("*****"));
}

// A page is made when its tab is first chosen, on a sheet already on the
// screen: all of its controls show, whichever page the sheet started on.
TEST_F(OptionsSheetTest, EveryPageShowsAllItsControlsWhateverPageCameFirst)
{
    for (const int start : {CPSOption::GeneralPage, CPSOption::ColorsPage, CPSOption::FontsPage}) {
        CPSOption& sheet = openSheet(start);
        for (const int index : {CPSOption::GeneralPage, CPSOption::ColorsPage, CPSOption::FontsPage}) {
            SCOPED_TRACE(::testing::Message() << "start " << start << ", page " << index);
            sheet.setActivePage(index);
            PropertyPage& page = *sheet.page(index);
            for (const ControlTemplate& made : page.dialogTemplate()->controls) {
                const QWidget* shown = findControl(&page, made.id);
                ASSERT_NE(shown, nullptr) << made.id;
                EXPECT_TRUE(shown->isVisible()) << made.id;
            }
            if (index == CPSOption::ColorsPage) {
                EXPECT_TRUE(sheet.colorsPage().slotButton(31)->isVisible());
                EXPECT_TRUE(sheet.colorsPage().sample()->isVisible());
            }
        }
    }
}

TEST_F(OptionsSheetTest, SaveCountIsReadBackAsItsLeadingNumber)
{
    const std::pair<const char*, int> cases[] = {
        {"   25", 25}, {"7", 7}, {"abc", 0}, {"-3", -3}, {" +12x", 12}, {"", 0}, {"99999", 99999},
    };
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        config().setSaveCount(1);
        CPSOption& sheet = openSheet();
        retype(edit(sheet.generalPage(), CDlgOption::kSaveCountEdit), QString::fromUtf8(typed));
        sheet.executeCommand(kIdOk);
        EXPECT_EQ(config().saveCount(), stored);
    }
}

TEST_F(OptionsSheetTest, EditorCommandIsTakenOverOnlyWhenItCanBeUsed)
{
    ASSERT_TRUE(config().setEditorCommand("kate -l {line} {file}"));
    config().setSaveCount(25);
    CPSOption& sheet = openSheet();
    QLineEdit& editor = edit(sheet.generalPage(), CDlgOption::kEditorEdit);
    EXPECT_EQ(editor.text(), QStringLiteral("kate -l {line} {file}"));

    // A quote left open is told, and nothing of the page is taken over.
    ScriptedDialogs& answers = m_answers;
    retype(edit(sheet.generalPage(), CDlgOption::kSaveCountEdit), QStringLiteral("7"));
    retype(editor, QStringLiteral("gedit '+{line} {file}"));
    sheet.executeCommand(kIdOk);
    ASSERT_EQ(answers.questions().size(), 1u);
    EXPECT_EQ(answers.questions()[0].text,
              "The editor setting cannot be used: a quote is not closed.\ngedit '+{line} {file}");
    EXPECT_EQ(config().editorCommand(), "kate -l {line} {file}");
    EXPECT_EQ(config().saveCount(), 25);
    EXPECT_TRUE(sheet.isVisible());

    retype(editor, QStringLiteral("code -g {file}:{line}:{column}"));
    sheet.executeCommand(kIdOk);
    EXPECT_EQ(config().editorCommand(), "code -g {file}:{line}:{column}");
    EXPECT_EQ(config().saveCount(), 7);

    // Emptied, the desktop chooses again.
    CPSOption& again = openSheet();
    retype(edit(again.generalPage(), CDlgOption::kEditorEdit), QString());
    again.executeCommand(kIdOk);
    EXPECT_EQ(config().editorCommand(), "");
    EXPECT_EQ(answers.questions().size(), 1u);
}

TEST_F(OptionsSheetTest, NetworkInstallationAlwaysSavesToTheClientDirectory)
{
    config().setNetworkInstallation(true);
    config().setSaveActDir(0);
    CPSOption& sheet = openSheet();
    QAbstractButton& saveActDir = button(sheet.generalPage(), CDlgOption::kSaveActDirBox);
    EXPECT_TRUE(saveActDir.isChecked());
    EXPECT_FALSE(saveActDir.isEnabled());
    sheet.executeCommand(kIdOk);
    EXPECT_EQ(config().saveActDir(), 1);
}

TEST_F(OptionsSheetTest, GeneralChoicesReachTheConfigurationOnOk)
{
    struct Case {
        int textRadio;
        int priority;
        int languageRadio;
        int dateRadio;
        int dosText;
        int language;
        int dateFormat;
    };
    const Case cases[] = {
        {CDlgOption::kDosTextRadio, 0, CDlgOption::kGermanRadio, CDlgOption::kMonthDayRadio, 1, 0, 1},
        {CDlgOption::kNativeTextRadio, 4, CDlgOption::kEnglishRadio, CDlgOption::kDayMonthRadio, 0, 1, 0},
    };
    for (const Case& c : cases) {
        CPSOption& sheet = openSheet();
        CDlgOption& general = sheet.generalPage();
        button(general, c.textRadio).click();
        slider(general, CDlgOption::kPriorityBar).setValue(c.priority);
        button(general, c.languageRadio).click();
        button(general, c.dateRadio).click();
        button(general, CDlgOption::kHighlightingBox).click();
        const int highlighting = config().useHilighting();
        sheet.executeCommand(kIdOk);
        // One choice for searching and showing.
        EXPECT_EQ(config().searchASCII(), c.dosText);
        EXPECT_EQ(config().showASCII(), c.dosText);
        EXPECT_EQ(config().priority(), c.priority);
        EXPECT_EQ(config().language(), c.language);
        EXPECT_EQ(config().dateFormat(), c.dateFormat);
        EXPECT_EQ(config().useHilighting(), highlighting == 0 ? 1 : 0);
    }
    // The language of this run stays until the next start.
    EXPECT_EQ(CurrentLanguage(), LanguageEnglish);

    // A stored format that neither radio stands for is kept.
    config().setDateFormat(5);
    CPSOption& sheet = openSheet();
    sheet.executeCommand(kIdOk);
    EXPECT_EQ(config().dateFormat(), 5);
}

TEST_F(OptionsSheetTest, ApplyFollowsTheColorsAndFontsPagesAndCancelKeepsWhatWasApplied)
{
    m_answers.queue(ScriptedDialogs::Answer::choosing(FontDescription{.faceName = "DejaVu Serif", .height = -20}));
    config().setSaveCount(25);
    CPSOption& sheet = openSheet();
    retype(edit(sheet.generalPage(), CDlgOption::kSaveCountEdit), QStringLiteral("7"));
    EXPECT_FALSE(applyButton().isEnabled()) << "a General change alone leaves Apply off";

    sheet.setActivePage(CPSOption::FontsPage);
    button(sheet.fontsPage(), CPPFont::kRows[CPPFont::HitListRow].button).click();
    EXPECT_TRUE(applyButton().isEnabled());
    EXPECT_EQ(config().hitListFont().faceName, "MS Sans Serif") << "nothing reaches the configuration before Apply";

    const int refreshed = host().settingsApplied;
    applyButton().click();
    EXPECT_EQ(config().hitListFont().faceName, "DejaVu Serif");
    EXPECT_EQ(config().saveCount(), 7) << "Apply takes the General page as well";
    EXPECT_EQ(host().settingsApplied, refreshed + 1);
    EXPECT_FALSE(applyButton().isEnabled());
    EXPECT_FALSE(sheet.fontsPage().isModified());

    retype(edit(sheet.generalPage(), CDlgOption::kSaveCountEdit), QStringLiteral("9"));
    sheet.executeCommand(kIdCancel);
    EXPECT_EQ(config().saveCount(), 7);
    EXPECT_EQ(config().hitListFont().faceName, "DejaVu Serif");
    EXPECT_EQ(host().settingsApplied, refreshed + 1);
}

TEST_F(OptionsSheetTest, ColorsPageStartsWithTheRoleTheCallerChose)
{
    const std::pair<int, const char*> cases[] = {
        {3, "Search-Hit-List : Text"}, {5, "Fileview : Text"}, {14, " '' : Textmarkings"},
        {0, nullptr}, {15, nullptr}, {-1, nullptr},
    };
    for (const auto& [role, text] : cases) {
        SCOPED_TRACE(role);
        CPSOption& sheet = openSheet(CPSOption::ColorsPage, role);
        EXPECT_EQ(sheet.activeIndex(), CPSOption::ColorsPage);
        CLBPPColor& list = *sheet.colorsPage().roleList();
        ASSERT_EQ(list.count(), kColorRoleCount);
        EXPECT_EQ(list.itemAt(RoleHitListText).foreground, config().roleSlot(RoleHitListText, RoleForeground));
        const int row = list.selectedRow();
        if (text == nullptr) {
            EXPECT_EQ(row, -1);
        } else {
            ASSERT_EQ(row, role);
            EXPECT_EQ(list.itemAt(row).text, text);
        }
    }
}

TEST_F(OptionsSheetTest, StaticSlotsAreShownFreeSlotsAreMixedAndOnlyOkStoresThem)
{
    const RgbColor before = config().colorPalette().color(20);
    const int roleBackground = config().roleSlot(RoleViewText, RoleBackground);
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        CPSOption& sheet = openSheet(CPSOption::ColorsPage, RoleViewText);
        CPPQuorlinColor& colors = sheet.colorsPage();

        // A static slot: its channels, but nothing to change.
        colors.slotButton(9)->click();
        EXPECT_EQ(colors.selectedSlot(), 9);
        EXPECT_TRUE(colors.slotButton(9)->isSelected());
        EXPECT_FALSE(colors.slotButton(0)->isSelected());
        EXPECT_EQ(colors.sample()->slot(), 9);
        EXPECT_EQ(edit(colors, CPPColor::kRedEdit).text(), QStringLiteral("255"));
        EXPECT_EQ(edit(colors, CPPColor::kGreenEdit).text(), QStringLiteral("  0"));
        EXPECT_TRUE(edit(colors, CPPColor::kRedEdit).isReadOnly());
        EXPECT_FALSE(slider(colors, CPPColor::kRedBar).isEnabled());
        EXPECT_EQ(slider(colors, CPPColor::kRedBar).value(), 255);
        EXPECT_FALSE(colors.isModified()) << "looking changes nothing";

        // A free slot: the bars and the edits mix it.
        colors.slotButton(20)->click();
        EXPECT_TRUE(slider(colors, CPPColor::kRedBar).isEnabled());
        EXPECT_FALSE(edit(colors, CPPColor::kGreenEdit).isReadOnly());
        slider(colors, CPPColor::kRedBar).setValue(200);
        EXPECT_EQ(edit(colors, CPPColor::kRedEdit).text(), QStringLiteral("200"));
        retype(edit(colors, CPPColor::kGreenEdit), QStringLiteral("300"));
        colors.OnEditLeft(CPPColor::kGreenEdit);
        EXPECT_EQ(slider(colors, CPPColor::kGreenBar).value(), 255);
        EXPECT_EQ(edit(colors, CPPColor::kGreenEdit).text(), QStringLiteral("255"));
        const RgbColor mixed = colors.colorPalette().color(20);
        EXPECT_EQ(mixed.red, 200);
        EXPECT_EQ(mixed.green, 255);
        EXPECT_TRUE(colors.isModified());
        EXPECT_TRUE(applyButton().isEnabled());

        // Use Color: the selected role takes the slot as its background.
        button(colors, CPPColor::kBackgroundRadio).click();
        button(colors, CPPColor::kUseColorButton).click();
        EXPECT_EQ(colors.roleList()->itemAt(RoleViewText).background, 20);
        EXPECT_EQ(config().colorPalette().color(20), before) << "the page works on a copy";

        sheet.executeCommand(confirm ? kIdOk : kIdCancel);
        if (!confirm) {
            EXPECT_EQ(config().colorPalette().color(20), before);
            EXPECT_EQ(config().roleSlot(RoleViewText, RoleBackground), roleBackground);
        } else {
            EXPECT_EQ(config().colorPalette().color(20), mixed);
            EXPECT_EQ(config().roleSlot(RoleViewText, RoleBackground), 20);
            EXPECT_EQ(config().roleBrush(RoleViewText), mixed) << "derived colours are recomputed";
        }
    }
}

TEST_F(OptionsSheetTest, UseColorWithoutARoleChangesNothing)
{
    CPSOption& sheet = openSheet(CPSOption::ColorsPage, 0);
    CPPQuorlinColor& colors = sheet.colorsPage();
    colors.slotButton(12)->click();
    button(colors, CPPColor::kUseColorButton).click();
    for (int role = 0; role < kColorRoleCount; ++role) {
        EXPECT_EQ(colors.roleList()->itemAt(role).foreground, config().roleSlot(role, RoleForeground));
        EXPECT_EQ(colors.roleList()->itemAt(role).background, config().roleSlot(role, RoleBackground));
    }
    EXPECT_FALSE(colors.isModified());
}

TEST_F(OptionsSheetTest, AChannelTypedJustBeforeOkIsNotLost)
{
    CPSOption& sheet = openSheet(CPSOption::ColorsPage);
    CPPQuorlinColor& colors = sheet.colorsPage();
    colors.slotButton(25)->click();
    retype(edit(colors, CPPColor::kBlueEdit), QStringLiteral("77"));
    sheet.executeCommand(kIdOk);
    EXPECT_EQ(config().colorPalette().color(25).blue, 77);
}

TEST_F(OptionsSheetTest, TheColourDialogMixesAFreeSlotOnly)
{
    CPSOption& sheet = openSheet(CPSOption::ColorsPage);
    CPPQuorlinColor& colors = sheet.colorsPage();
    const RgbColor before = colors.colorPalette().color(18);

    m_answers.queue(ScriptedDialogs::Answer::cancel());
    QTest::mouseDClick(colors.slotButton(18), Qt::LeftButton);
    EXPECT_EQ(colors.colorPalette().color(18), before);
    EXPECT_FALSE(colors.isModified());

    m_answers.queue(ScriptedDialogs::Answer::choosing(RgbColor{1, 2, 3}));
    QTest::mouseDClick(colors.slotButton(18), Qt::LeftButton);
    ASSERT_EQ(m_answers.questions().size(), 2u);
    EXPECT_EQ(m_answers.questions()[1].kind, ScriptedDialogs::Kind::Color);
    char initial[8];
    std::snprintf(initial, sizeof initial, "#%02x%02x%02x", before.red, before.green, before.blue);
    EXPECT_EQ(m_answers.questions()[1].text, initial);
    EXPECT_EQ(colors.colorPalette().color(18), (RgbColor{1, 2, 3}));
    EXPECT_EQ(edit(colors, CPPColor::kBlueEdit).text(), QStringLiteral("  3"));
    EXPECT_TRUE(colors.isModified());

    QTest::mouseDClick(colors.slotButton(4), Qt::LeftButton);
    EXPECT_EQ(m_answers.questions().size(), 2u) << "a static slot has no colour to choose";
    EXPECT_EQ(colors.selectedSlot(), 4);
}

TEST_F(OptionsSheetTest, FontsPageShowsTheChoiceAndHandsOverAllThreeFonts)
{
    const FontDescription fileList = config().fileListFont();
    const FontDescription fileView = config().fileViewFont();
    const FontDescription chosen{.faceName = "DejaVu Serif", .height = -25, .weight = 700};
    CPSOption& sheet = openSheet(CPSOption::FontsPage);
    CPPFont& fonts = sheet.fontsPage();
    auto* sample = control<QLabel>(fonts, CPPFont::kRows[CPPFont::HitListRow].sample);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->text(), QStringLiteral("This is a sample text"));

    m_answers.queue(ScriptedDialogs::Answer::cancel());
    button(fonts, CPPFont::kRows[CPPFont::FileListRow].button).click();
    EXPECT_EQ(fonts.font(CPPFont::FileListRow), fileList);
    EXPECT_FALSE(fonts.isModified()) << "a cancelled font dialog changes nothing";

    m_answers.queue(ScriptedDialogs::Answer::choosing(chosen));
    button(fonts, CPPFont::kRows[CPPFont::HitListRow].button).click();
    EXPECT_EQ(m_answers.questions().back().text, "MS Sans Serif") << "the dialog starts at the row's font";
    EXPECT_EQ(sample->font().pixelSize(), 25);
    EXPECT_TRUE(sample->font().bold());

    sheet.executeCommand(kIdOk);
    EXPECT_EQ(config().hitListFont(), chosen);
    EXPECT_EQ(config().fileListFont(), fileList);
    EXPECT_EQ(config().fileViewFont(), fileView);
}

TEST_F(OptionsSheetTest, OneSheetAtATimeAndTheWindowsRefreshedAfterOk)
{
    int sheets = 0;
    bool secondOpened = true;
    const auto answerWith = [&](int command) {
        return whenModal<CPSOption>([&, command](CPSOption& sheet) {
            ++sheets;
            EXPECT_FALSE(config().optionsSheetAllowed());
            secondOpened = openOptionsSheet(host(), nullptr, CPSOption::FontsPage, 0);
            sheet.executeCommand(command);
        });
    };
    {
        const ModalWatch watch = answerWith(kIdCancel);
        EXPECT_FALSE(openOptionsSheet(host(), nullptr, CPSOption::GeneralPage, 0));
    }
    EXPECT_FALSE(secondOpened) << "a second sheet returns at once";
    EXPECT_EQ(host().settingsApplied, 0);
    EXPECT_TRUE(config().optionsSheetAllowed());
    {
        const ModalWatch watch = answerWith(kIdOk);
        EXPECT_TRUE(openOptionsSheet(host(), nullptr, CPSOption::GeneralPage, 0));
    }
    EXPECT_EQ(sheets, 2);
    EXPECT_EQ(host().settingsApplied, 1);
    EXPECT_TRUE(config().optionsSheetAllowed());
}

// Every default role pair stays readable on the desktop's palette: 3:1 or
// more between foreground and background.
TEST_F(OptionsSheetTest, DefaultRoleColoursAreReadable)
{
    const auto luminance = [](RgbColor color) {
        const auto channel = [](int value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.red) + 0.7152 * channel(color.green) + 0.0722 * channel(color.blue);
    };
    for (int role = 0; role < kColorRoleCount; ++role) {
        const double a = luminance(config().roleColor(role, RoleForeground));
        const double b = luminance(config().roleColor(role, RoleBackground));
        const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        EXPECT_GE(contrast, 3.0) << "role " << role;
    }
}

class OptionsReachWindowsTest : public OptionsSheetTest {
protected:
    static bool loaded(CResultDialog* window)
    {
        return waitUntil([window] { return window->fileView().textLoaded() && !window->fileView().isLoading(); });
    }

    // A pane's empty area, right of the view's short lines and below the
    // lists' few rows.
    static QColor emptyAreaColor(QWidget* viewport)
    {
        const QImage image = viewport->grab().toImage();
        return image.pixelColor(image.width() - 5, image.height() - 5);
    }
    static QColor viewBackground(CResultDialog* window) { return emptyAreaColor(window->fileView().viewport()); }
};

TEST_F(OptionsReachWindowsTest, ChangedColoursFontsAndDatesShowInEveryOpenWindowAtOnce)
{
    TempDir tree;
    tree.write("a.txt", "needle\n");
    host().optionsOpener = [this](QWidget* parent, int page, int role) { openOptionsSheet(host(), parent, page, role); };
    CResultDialog* first = searchToEnd("*.txt", "needle", tree.path());
    CResultDialog* second = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(loaded(first));
    ASSERT_TRUE(loaded(second));
    const QColor oldBackground = viewBackground(first);
    const RgbColor mixed{10, 200, 30};
    const FontDescription viewFont{.faceName = "DejaVu Sans Mono", .height = -21, .weight = 400};
    const FoundFile* file = first->fileList().recordAt(1);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->lastWriteText().find('/'), std::string::npos) << "day.month.year first";

    const QColor oldHitListBackground = emptyAreaColor(second->hitList().viewport());
    ASSERT_NE(oldHitListBackground, toQColor(mixed));
    QColor duringSheet;
    QColor hitListDuringSheet;
    m_answers.queue(ScriptedDialogs::Answer::choosing(viewFont));
    const ModalWatch watch = whenModal<CPSOption>([&](CPSOption& sheet) {
        CPPQuorlinColor& colors = sheet.colorsPage();
        EXPECT_EQ(colors.roleList()->selectedRow(), RoleViewText);
        colors.slotButton(30)->click();
        slider(colors, CPPColor::kRedBar).setValue(mixed.red);
        slider(colors, CPPColor::kGreenBar).setValue(mixed.green);
        slider(colors, CPPColor::kBlueBar).setValue(mixed.blue);
        button(colors, CPPColor::kBackgroundRadio).click();
        for (const int role : {RoleViewText, RoleFileListFiles, RoleHitListText}) {
            colors.roleList()->selectRow(role);
            button(colors, CPPColor::kUseColorButton).click();
        }
        sheet.setActivePage(CPSOption::FontsPage);
        button(sheet.fontsPage(), CPPFont::kRows[CPPFont::FileViewRow].button).click();
        sheet.setActivePage(CPSOption::GeneralPage);
        button(sheet.generalPage(), CDlgOption::kMonthDayRadio).click();
        duringSheet = viewBackground(second);
        hitListDuringSheet = emptyAreaColor(second->hitList().viewport());
        sheet.executeCommand(kIdOk);
    });
    first->fileView().executeCommand(kViewChangeColorCommand);

    EXPECT_EQ(duringSheet, oldBackground) << "nothing shows before OK";
    EXPECT_EQ(hitListDuringSheet, oldHitListBackground);
    for (CResultDialog* window : {first, second}) {
        EXPECT_EQ(viewBackground(window), toQColor(mixed));
        EXPECT_EQ(emptyAreaColor(window->fileList().viewport()), toQColor(mixed));
        EXPECT_EQ(emptyAreaColor(window->hitList().viewport()), toQColor(mixed));
        EXPECT_EQ(window->fileView().viewport()->font().pixelSize(), 21);
        EXPECT_NE(window->fileList().recordAt(1)->lastWriteText().find('/'), std::string::npos);
    }

    // The settings file written now holds them.
    SilentReporter reporter;
    CQvConfig reread(systemColors(), std::string(QUORLINER_DATA_DIR) + "/", reporter);
    reread.readConfigurationBytes(ConfigFile::format(config()), {0, 0, 1024, 768});
    EXPECT_EQ(reread.colorPalette().color(30), mixed);
    EXPECT_EQ(reread.roleSlot(RoleViewText, RoleBackground), 30);
    EXPECT_EQ(reread.fileViewFont(), viewFont);
    EXPECT_EQ(reread.dateFormat(), 1);
}

// A file shown while highlighting was off had no block-comment pass: with
// highlighting switched on the pass walks its text in the background, and
// its comment shows as one, also on the lines between the markers.
TEST_F(OptionsReachWindowsTest, HighlightingSwitchedOnColoursTheShownFilesBlockComments)
{
    config().setUseHilighting(0);
    TempDir tree;
    tree.write("a.c", "int a;\n/* needle\n   inside the comment\n*/\nint b;\n");
    CResultDialog* window = searchToEnd("*.c", "needle", tree.path());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(loaded(window));
    const FoundFile* file = window->fileList().recordAt(1);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->highlightSet(), nullptr);
    ASSERT_FALSE(file->commentScanDone());

    // Whether any pixel of the view's third line has the comments' colour.
    const QColor comment = toQColor(config().roleColor(RoleViewComments, RoleForeground));
    const auto thirdLineIsComment = [&] {
        const QImage image = window->fileView().viewport()->grab().toImage();
        const int height = window->fileView().lineHeight();
        for (int y = 2 * height; y < 3 * height && y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == comment)
                    return true;
            }
        }
        return false;
    };
    ASSERT_FALSE(thirdLineIsComment());

    const ModalWatch watch = whenModal<CPSOption>([&](CPSOption& sheet) {
        button(sheet.generalPage(), CDlgOption::kHighlightingBox).click();
        sheet.executeCommand(kIdOk);
    });
    ASSERT_TRUE(openOptionsSheet(host(), nullptr, CPSOption::GeneralPage, 0));
    EXPECT_EQ(config().useHilighting(), 1);
    EXPECT_TRUE(waitUntil([&] { return file->commentScanDone(); }));
    EXPECT_TRUE(waitUntil(thirdLineIsComment));
}

} // namespace
} // namespace quorliner::testing
