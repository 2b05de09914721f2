#include "config/QvConfig.h"

#include "ConfigTestSupport.h"
#include "config/ConfigFile.h"

#include <gtest/gtest.h>

namespace quorliner {
namespace {

using testing::ConfigFixture;
using testing::RecordingReporter;
using testing::TempDir;
using testing::testSystemColors;
using testing::writeFile;

TEST(QvConfig, StartsWithTheStateOfAFirstRun)
{
    ConfigFixture fixture;
    const CQvConfig& config = *fixture.config;
    EXPECT_EQ(config.language(), -1);
    EXPECT_FALSE(config.settingsFileRead());
    EXPECT_TRUE(config.optionsSheetAllowed());
    EXPECT_FALSE(config.networkInstallation());
    EXPECT_EQ(config.includeSubdirectories(), 1);
    EXPECT_EQ(config.historyCount(HistoryFileNames), 0);
    EXPECT_TRUE(fixture.reporter.messages.empty());
}

TEST(QvConfig, RoleDefaultsUseTheSlotsOfTheSystemColours)
{
    ConfigFixture fixture;
    const CQvConfig& config = *fixture.config;
    const struct {
        int role;
        int foreground;
        int background;
    } cases[] = {
        {RoleFileListFiles, 0, 15},   // menu text black, window white: static slots
        {RoleFileListCursor, 15, 17}, // the highlight shares the active caption's free slot
        {RoleViewSearchHit, 15, 20},  // grey text
        {RoleViewCurrentHit, 0, 9},
        {RoleViewOperators, 4, 15},
        {RoleViewCurrentBackground, 0, 15},
        {RoleViewMarkings, 0, 14},   // black on cyan, whatever the highlight text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config.roleSlot(c.role, RoleForeground), c.foreground) << "role " << c.role;
        EXPECT_EQ(config.roleSlot(c.role, RoleBackground), c.background) << "role " << c.role;
    }
    EXPECT_EQ(config.roleColor(RoleFileListCursor, RoleBackground), (RgbColor{48, 140, 198}));
}

TEST(QvConfig, SystemColourWithoutAFreeSlotTakesTheNearestStaticColour)
{
    SystemColors colors;
    for (int k = 0; k < kSystemColorCount; ++k)
        colors[static_cast<std::size_t>(k)] = {static_cast<std::uint8_t>(20 + k), 7, 9};
    colors[SystemColorGrayText] = {100, 100, 100};
    TempDir programDir;
    writeFile(programDir.file("hilight.txt"), "");
    RecordingReporter reporter;
    const CQvConfig config(colors, programDir.directory(), reporter);
    EXPECT_EQ(config.roleSlot(RoleViewSearchHit, RoleBackground), 8);
}

TEST(QvConfig, RoleSlotsOutsideThePaletteAreRefused)
{
    ConfigFixture fixture;
    CQvConfig& config = *fixture.config;
    config.setRoleSlot(RoleViewText, RoleForeground, 31);
    config.setRoleSlot(RoleViewText, RoleForeground, 32);
    config.setRoleSlot(RoleViewText, RoleBackground, -1);
    EXPECT_EQ(config.roleSlot(RoleViewText, RoleForeground), 31);
    EXPECT_EQ(config.roleSlot(RoleViewText, RoleBackground), 15);
}

TEST(QvConfig, StandardBackgroundsFollowRoleZeroOnlyAfterRecomputing)
{
    ConfigFixture fixture;
    CQvConfig& config = *fixture.config;
    EXPECT_TRUE(config.roleBackgroundIsStandard(RoleViewText));
    EXPECT_FALSE(config.roleBackgroundIsStandard(RoleFileListCursor));

    config.setRoleSlot(RoleFileListFiles, RoleBackground, 17);
    EXPECT_TRUE(config.roleBackgroundIsStandard(RoleViewText));
    EXPECT_EQ(config.roleBrush(RoleFileListFiles), (RgbColor{255, 255, 255}));

    config.recomputeDerived();
    EXPECT_FALSE(config.roleBackgroundIsStandard(RoleViewText));
    EXPECT_TRUE(config.roleBackgroundIsStandard(RoleFileListCursor));
    EXPECT_EQ(config.roleBrush(RoleFileListFiles), (RgbColor{48, 140, 198}));
}

TEST(QvConfig, FocusedControlsPaintStandardBackgroundsInRoleThirteen)
{
    ConfigFixture fixture;
    CQvConfig& config = *fixture.config;
    config.setRoleSlot(RoleViewCurrentBackground, RoleBackground, 11);
    config.recomputeDerived();
    const RgbColor white{255, 255, 255};
    const RgbColor yellow{255, 255, 0};
    const RgbColor highlight{48, 140, 198};
    const struct {
        int useFocus;
        bool focused;
        int role;
        RgbColor brush;
    } cases[] = {
        {1, true, RoleViewText, yellow},  {1, false, RoleViewText, white},
        {0, true, RoleViewText, white},   {1, true, RoleFileListCursor, highlight},
        {1, true, RoleHitListText, yellow},
    };
    for (const auto& c : cases) {
        config.setUseFocus(c.useFocus);
        EXPECT_EQ(config.controlBrush(c.role, c.focused), c.brush)
            << "UseFocus " << c.useFocus << " focused " << c.focused << " role " << c.role;
    }
}

TEST(QvConfig, SearchDialogIsKeptOnTheDesktop)
{
    const struct {
        ScreenRect stored;
        ScreenRect expected;
    } cases[] = {
        {{-50, 10, 500, 200}, {0, 10, 500, 200}},
        {{5000, 10, 5500, 200}, {724, 10, 5500, 200}},
        {{10, -5, 500, 200}, {10, 0, 500, 200}},
        {{10, 900, 500, 1100}, {10, 468, 500, 1100}},
        {{-1, 2000, 0, 0}, {0, 468, 0, 0}},
        {{1023, 767, 0, 0}, {1023, 767, 0, 0}},
        {{1024, 10, 0, 0}, {724, 10, 0, 0}},
    };
    ConfigFixture fixture;
    CQvConfig& config = *fixture.config;
    for (const auto& c : cases) {
        config.setSearchDialogRect(c.stored);
        config.keepSearchDialogOnScreen(testing::kDesktop);
        EXPECT_EQ(config.searchDialogRect(), c.expected) << c.stored.left << "," << c.stored.top;
    }
}

TEST(QvConfig, HistoriesAreOneBasedCopiesThatClearingFrees)
{
    ConfigFixture fixture;
    CQvConfig& config = *fixture.config;
    std::string text = "*.cpp";
    config.appendHistory(HistoryFileNames, text);
    config.appendHistory(HistoryFileNames, "*.h");
    text = "changed";
    ASSERT_EQ(config.historyCount(HistoryFileNames), 2);
    EXPECT_EQ(*config.historyEntry(HistoryFileNames, 1), "*.cpp");
    EXPECT_EQ(*config.historyEntry(HistoryFileNames, 2), "*.h");
    EXPECT_EQ(config.historyEntry(HistoryFileNames, 0), nullptr);
    EXPECT_EQ(config.historyEntry(HistoryFileNames, 3), nullptr);
    EXPECT_EQ(config.historyCount(HistorySearchTexts), 0);

    config.clearHistory(HistoryFileNames);
    EXPECT_EQ(config.historyCount(HistoryFileNames), 0);
}

TEST(QvConfig, FontThatTheFileCannotStoreLeavesThePreviousFont)
{
    ConfigFixture fixture;
    CQvConfig& config = *fixture.config;
    FontDescription font{.faceName = "DejaVu Sans Mono", .height = -15, .weight = 700, .italic = 1};
    EXPECT_TRUE(config.setFileViewFont(font));
    EXPECT_EQ(config.fileViewFont(), font);

    for (const char* face : {"Bad,Face", "Line\rBreak"}) {
        FontDescription bad = font;
        bad.faceName = face;
        bad.height = 30;
        EXPECT_FALSE(config.setFileViewFont(bad)) << face;
        EXPECT_EQ(config.fileViewFont(), font) << face;
    }
}

TEST(QvConfig, EditorCommandTheFileCannotGiveBackIsRefused)
{
    ConfigFixture fixture;
    CQvConfig& config = *fixture.config;
    EXPECT_EQ(config.editorCommand(), "");
    const std::string longest(ConfigFile::kMaxValueLength, 'e');
    EXPECT_TRUE(config.setEditorCommand(longest));
    EXPECT_EQ(config.editorCommand(), longest);
    for (const std::string& refused : {longest + "e", std::string("vi\r{file}"), std::string("vi\n{file}"),
                                       std::string("vi\0{file}", 9)}) {
        EXPECT_FALSE(config.setEditorCommand(refused));
        EXPECT_EQ(config.editorCommand(), longest);
    }
    EXPECT_TRUE(config.setEditorCommand(""));
    EXPECT_EQ(config.editorCommand(), "");
}

TEST(QvConfig, DateFormatIsSharedThroughItsAtomic)
{
    ConfigFixture fixture;
    const std::atomic<int>* shared = &fixture.config->dateFormatSetting();
    fixture.config->setDateFormat(1);
    EXPECT_EQ(shared->load(), 1);
}

TEST(QvConfig, LoadsHighlightDefinitionsFromTheProgramDirectory)
{
    TempDir programDir;
    writeFile(programDir.file("hilight.txt"), "{\r\nmuster=*.c,*.h\r\nwoerter=int\r\n{\r\nmuster=*.py\r\n");
    RecordingReporter reporter;
    const CQvConfig config(testSystemColors(), programDir.directory(), reporter);
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(config.highlightDefinitions().count(), 2);
    EXPECT_EQ(config.FindHighlightSet("main.py"), config.highlightDefinitions().at(2));
    EXPECT_EQ(config.FindHighlightSet("main.txt"), nullptr);
}

TEST(QvConfig, MissingHighlightFileIsReportedAndLeavesNoRuleSets)
{
    TempDir programDir;
    RecordingReporter reporter;
    const CQvConfig config(testSystemColors(), programDir.directory(), reporter);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{"Quorliner couldn't open file hilight.txt !"});
    EXPECT_EQ(config.highlightDefinitions().count(), 0);
}

} // namespace
} // namespace quorliner
