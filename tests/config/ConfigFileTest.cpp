#include "config/ConfigFile.h"

#include "ConfigTestSupport.h"
#include "config/QvConfig.h"
#include "support/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace quorliner {
namespace {

using testing::ConfigFixture;
using testing::CurrentDirectoryGuard;
using testing::kDesktop;
using testing::readFile;
using testing::runAsOrdinaryUser;
using testing::TempDir;
using testing::writeFile;

using namespace std::string_literals;

constexpr const char* kAccessDenied = "Access denied during writing qv.config ! ";

std::string crlf(std::initializer_list<std::string_view> lines)
{
    std::string out;
    for (const std::string_view line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::string goldenDefault()
{
    return readFile(std::string(QUORLINER_SOURCE_DIR) + "/tests/config/golden/default.cfg");
}

std::vector<std::string> historyOf(const CQvConfig& config, int list)
{
    std::vector<std::string> entries;
    for (int k = 1; k <= config.historyCount(list); ++k)
        entries.push_back(*config.historyEntry(list, k));
    return entries;
}

// Every setting the file keeps, changed from its default.
void changeEverySetting(CQvConfig& config)
{
    config.setLanguage(1);
    config.setSearchDialogRect({30, 40, 600, 250});
    config.setResultWindowRect({7, 8, 900, 710});
    config.setHorizontalSplitter(120);
    config.setVerticalSplitter(-4);
    config.setSaveActDir(1);
    config.setCaseSensitive(1);
    config.setSearchASCII(1);
    config.setShowASCII(1);
    config.setSaveCount(9);
    config.setPriority(4);
    config.setUseHilighting(0);
    config.setUseFocus(1);
    config.setDateFormat(1);
    config.columnSettings() = {1, 2, 3, 4, 5, 6, 7, 8};
    config.setFileViewFont({"DejaVu Sans Mono", -15, 1, 2, 3, 700, 1, 1, 1, 0, 3, 2, 1, 49});
    config.setFileListFont({"Noto Sans", 16, 0, 0, 0, 400, 0, 1, 0, 0, 0, 0, 0, 0});
    config.setHitListFont({"", 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0});
    for (int slot = 16; slot < 32; ++slot)
        config.colorPalette().setFreeColor(slot, {static_cast<std::uint8_t>(slot), 200, 255});
    for (int role = 0; role < kColorRoleCount; ++role) {
        config.setRoleSlot(role, RoleForeground, 31 - role);
        config.setRoleSlot(role, RoleBackground, role);
    }
    config.appendHistory(HistoryFileNames, "*.c,*.h");
    config.appendHistory(HistoryFileNames, "Makefile");
    config.appendHistory(HistorySearchTexts, "a=b, c");
    config.appendHistory(HistorySearchTexts, "");
    config.appendHistory(HistorySearchTexts, "Größe = 3");
    config.appendHistory(HistoryDirectories, "/home/user/src,/tmp");
    ASSERT_TRUE(config.setEditorCommand("kate -l {line} --column={column} \"{file}\" # a=b, c"));
}

TEST(ConfigFileWriter, DefaultSettingsMatchTheGoldenFile)
{
    ConfigFixture fixture;
    fixture.config->writeConfiguration();
    EXPECT_TRUE(fixture.reporter.messages.empty());
    EXPECT_EQ(readFile(fixture.programDir.file("Quorlin.cfg")), goldenDefault());
    EXPECT_EQ(ConfigFile::format(*fixture.config), goldenDefault());
}

TEST(ConfigFileRoundTrip, EverySettingSurvivesAWriteAndARead)
{
    ConfigFixture fixture;
    changeEverySetting(*fixture.config);
    const std::string written = ConfigFile::format(*fixture.config);

    auto reread = fixture.freshConfig();
    reread->readConfigurationBytes(written, kDesktop);
    EXPECT_TRUE(fixture.reporter.messages.empty());
    EXPECT_TRUE(reread->settingsFileRead());
    EXPECT_EQ(ConfigFile::format(*reread), written);

    EXPECT_EQ(reread->fileViewFont(), fixture.config->fileViewFont());
    EXPECT_EQ(reread->hitListFont(), fixture.config->hitListFont());
    EXPECT_EQ(reread->dateFormat(), 1);
    EXPECT_EQ(reread->colorPalette().color(16), (RgbColor{16, 200, 255}));
    EXPECT_EQ(reread->roleSlot(14, RoleForeground), 17);
    for (int list = 0; list < kHistoryListCount; ++list)
        EXPECT_EQ(historyOf(*reread, list), historyOf(*fixture.config, list)) << "history " << list;
    EXPECT_EQ(reread->editorCommand(), fixture.config->editorCommand());
    // Derived colours are recomputed from the roles read.
    EXPECT_EQ(reread->roleBrush(3), (RgbColor{128, 128, 0}));
}

TEST(ConfigFileWriter, LinesThatWouldBreakTheFileAreCutAtTheirLineEnd)
{
    ConfigFixture fixture;
    CQvConfig& config = *fixture.config;
    config.appendHistory(HistoryDirectories, std::string("first\rDirs=5", 12));
    config.appendHistory(HistoryDirectories, std::string("nul\0rest", 8));
    config.appendHistory(HistoryDirectories, "last");
    config.setLanguage(1);

    auto reread = fixture.freshConfig();
    reread->readConfigurationBytes(ConfigFile::format(config), kDesktop);
    EXPECT_EQ(historyOf(*reread, HistoryDirectories), (std::vector<std::string>{"first", "nul", "last"}));
    EXPECT_EQ(reread->language(), 1);
}

// What the writer writes comes back whole. A font whose line would be
// longer than the reader takes is refused (a 238-character face made the
// next start read weight 400 as 40), and a history entry that would come
// back cut is left out of the file.
TEST(ConfigFileRoundTrip, ValuesAtTheLineLimitComeBackWholeAndLongerOnesAreNotWritten)
{
    ConfigFixture fixture;
    CQvConfig& config = *fixture.config;
    FontDescription fits = config.fileViewFont();
    const std::size_t numbers = ConfigFile::fontValue(fits).size() - fits.faceName.size();
    fits.faceName = std::string(ConfigFile::kMaxValueLength - numbers, 'f');
    FontDescription over = fits;
    over.faceName += 'f';
    FontDescription reported = fits;
    reported.faceName = std::string(238, 'F');
    const FontDescription hitListBefore = config.hitListFont();

    EXPECT_TRUE(config.setFileViewFont(fits));
    EXPECT_FALSE(config.setHitListFont(over));
    EXPECT_FALSE(config.setFileListFont(reported));
    EXPECT_EQ(config.hitListFont(), hitListBefore);
    config.appendHistory(HistorySearchTexts, std::string(251, 'a'));
    config.appendHistory(HistorySearchTexts, std::string(252, 'b'));
    config.appendHistory(HistorySearchTexts, "short");
    const std::string written = ConfigFile::format(config);

    auto reread = fixture.freshConfig();
    reread->readConfigurationBytes(written, kDesktop);
    EXPECT_EQ(reread->fileViewFont(), fits);
    EXPECT_EQ(historyOf(*reread, HistorySearchTexts), (std::vector<std::string>{std::string(251, 'a'), "short"}));
    EXPECT_EQ(ConfigFile::format(*reread), written);
}

struct ReadCase {
    const char* name;
    std::string bytes;
    void (*check)(const CQvConfig&);
};

class ConfigFileReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ConfigFileReader, ReadsWhatTheFileSays)
{
    ConfigFixture fixture;
    fixture.config->readConfigurationBytes(GetParam().bytes, kDesktop);
    EXPECT_TRUE(fixture.reporter.messages.empty());
    GetParam().check(*fixture.config);
}

const ReadCase kReadCases[] = {
    {"MagicLineOnly", "QVCONFIG\r\n",
     [](const CQvConfig& config) {
         EXPECT_TRUE(config.settingsFileRead());
         EXPECT_EQ(ConfigFile::format(config), goldenDefault());
     }},
    {"EmptyCountThenTwoEntries", crlf({"QVCONFIG", "FileName=0", "SearchText=2", "first", "second", "Priority=3"}),
     [](const CQvConfig& config) {
         EXPECT_EQ(config.historyCount(HistoryFileNames), 0);
         EXPECT_EQ(historyOf(config, HistorySearchTexts), (std::vector<std::string>{"first", "second"}));
         EXPECT_EQ(config.priority(), 3);
     }},
    {"OldVersionStopsReading", crlf({"QVCONFIG", "Language=1", "Version=1", "SaveCount=3", "Dirs=1", "/x"}),
     [](const CQvConfig& config) {
         EXPECT_EQ(config.language(), 1);
         EXPECT_EQ(config.saveCount(), 25);
         EXPECT_EQ(config.historyCount(HistoryDirectories), 0);
         EXPECT_FALSE(config.settingsFileRead());
     }},
    {"AnyOrderAndCurrentVersion", crlf({"QVCONFIG", "Dirs=1", "/a", "Version=2", "UseFocus=1", "Language=0"}),
     [](const CQvConfig& config) {
         EXPECT_TRUE(config.settingsFileRead());
         EXPECT_EQ(config.language(), 0);
         EXPECT_EQ(config.useFocus(), 1);
         EXPECT_EQ(historyOf(config, HistoryDirectories), std::vector<std::string>{"/a"});
     }},
    {"SubdirectoriesOnlyWhenPutInByHand", crlf({"QVCONFIG", "SearchSubs=0"}),
     [](const CQvConfig& config) {
         EXPECT_EQ(config.includeSubdirectories(), 0);
         EXPECT_EQ(ConfigFile::format(config).find("SearchSubs"), std::string::npos);
     }},
    {"UnknownKeysWrongCaseAndLinesWithoutEqualsAreIgnored",
     crlf({"QVCONFIG", "# a comment", "language=1", "Colour=3", "Priority=1", "Language =1"}),
     [](const CQvConfig& config) {
         EXPECT_EQ(config.language(), -1);
         EXPECT_EQ(config.priority(), 1);
     }},
    {"FieldsAsTheCLibraryReadsThem",
     crlf({"QVCONFIG", "SaveCount=  42abc", "Priority=x", "UseFocus=-7", "ShowASCII=99999999999",
           "Language=-99999999999", "MainWnd=1,,3"}),
     [](const CQvConfig& config) {
         EXPECT_EQ(config.saveCount(), 42);
         EXPECT_EQ(config.priority(), 0);
         EXPECT_EQ(config.useFocus(), -7);
         EXPECT_EQ(config.showASCII(), 2147483647);
         EXPECT_EQ(config.language(), -2147483647 - 1);
         EXPECT_EQ(config.searchDialogRect(), (ScreenRect{1, 0, 3, 221}));
     }},
    {"OutOfRangeValuesAreKeptAsTheyStand", crlf({"QVCONFIG", "Priority=9", "DateFormat=7"}),
     [](const CQvConfig& config) {
         EXPECT_EQ(config.priority(), 9);
         EXPECT_EQ(config.dateFormat(), 7);
     }},
    {"MissingFieldsKeepTheirValues",
     crlf({"QVCONFIG", "Result=1,2", "ColumnSettings=9", "Font=Mono,-20", "NewColor=255", "ColorTable=3,4,5"}),
     [](const CQvConfig& config) {
         EXPECT_EQ(config.resultWindowRect(), (ScreenRect{1, 2, 860, 700}));
         EXPECT_EQ(config.columnSettings(), (std::array<int, 8>{9, 20, 60, 110, 110, 50, 50, 200}));
         EXPECT_EQ(config.fileViewFont(), (FontDescription{.faceName = "Mono", .height = -20, .weight = 400}));
         EXPECT_EQ(config.colorPalette().color(16), (RgbColor{255, 0, 0}));
         EXPECT_EQ(config.colorPalette().color(17), (RgbColor{48, 140, 198}));
         EXPECT_EQ(config.roleSlot(0, RoleForeground), 3);
         EXPECT_EQ(config.roleSlot(0, RoleBackground), 4);
         EXPECT_EQ(config.roleSlot(1, RoleForeground), 5);
         EXPECT_EQ(config.roleSlot(1, RoleBackground), 15);
     }},
    {"ColourSlotsOutsideThePaletteKeepTheRole", crlf({"QVCONFIG", "ColorTable=32,-1,7,"}),
     [](const CQvConfig& config) {
         EXPECT_EQ(config.roleSlot(0, RoleForeground), 0);
         EXPECT_EQ(config.roleSlot(0, RoleBackground), 15);
         EXPECT_EQ(config.roleSlot(1, RoleForeground), 7);
         EXPECT_EQ(config.roleSlot(1, RoleBackground), 15);
     }},
    {"EmptyMultiValueChangesNothing", crlf({"QVCONFIG", "MainWnd=", "Font=", "ColumnSettings=,"}),
     [](const CQvConfig& config) {
         EXPECT_EQ(config.searchDialogRect(), (ScreenRect{20, 20, 586, 221}));
         EXPECT_EQ(config.fileViewFont().faceName, "Courier New");
         EXPECT_EQ(config.columnSettings()[0], 100);
     }},
    {"PositionIsKeptOnScreenAfterReading", crlf({"QVCONFIG", "MainWnd=-50,10,500,200"}),
     [](const CQvConfig& config) { EXPECT_EQ(config.searchDialogRect(), (ScreenRect{0, 10, 500, 200})); }},
    {"ExtraNewColorValuesAreIgnored",
     crlf({"QVCONFIG", "NewColor=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,", "Priority=0"}),
     [](const CQvConfig& config) {
         EXPECT_EQ(config.colorPalette().color(31), (RgbColor{16, 0, 0}));
         EXPECT_EQ(config.priority(), 0);
     }},
    {"CountBeyondTheLastLineTakesWhatIsThere", "QVCONFIG\r\nDirs=100\r\n/a\r\n/b",
     [](const CQvConfig& config) {
         EXPECT_EQ(historyOf(config, HistoryDirectories), (std::vector<std::string>{"/a", "/b"}));
     }},
    {"NegativeCountTakesNoLine", crlf({"QVCONFIG", "FileName=-3", "Priority=1"}),
     [](const CQvConfig& config) {
         EXPECT_EQ(config.historyCount(HistoryFileNames), 0);
         EXPECT_EQ(config.priority(), 1);
     }},
    {"HistoryLineReplacesTheEarlierOne", crlf({"QVCONFIG", "Dirs=1", "/a", "Dirs=1", "/b"}),
     [](const CQvConfig& config) {
         EXPECT_EQ(historyOf(config, HistoryDirectories), std::vector<std::string>{"/b"});
     }},
    // The editor command came after the rest: files without it read as
    // before, and it may follow the last history's entries.
    {"FileOfTheWriterBeforeTheEditorCommand",
     goldenDefault().substr(0, goldenDefault().rfind("EditorCommand=")) + "Priority=1\r\n",
     [](const CQvConfig& config) {
         EXPECT_TRUE(config.settingsFileRead());
         EXPECT_EQ(config.editorCommand(), "");
         EXPECT_EQ(config.priority(), 1);
     }},
    {"EditorCommandAfterTheHistories",
     crlf({"QVCONFIG", "Dirs=2", "/a", "EditorCommand=not a key", "EditorCommand=gedit +{line} {file}"}),
     [](const CQvConfig& config) {
         EXPECT_EQ(historyOf(config, HistoryDirectories), (std::vector<std::string>{"/a", "EditorCommand=not a key"}));
         EXPECT_EQ(config.editorCommand(), "gedit +{line} {file}");
     }},
    {"EditorCommandEndsAtALineFeed", "QVCONFIG\r\nEditorCommand=vi {file}\nrm -rf x\r\n",
     [](const CQvConfig& config) { EXPECT_EQ(config.editorCommand(), "vi {file}"); }},
    {"LastLineWithoutLineEnd", "QVCONFIG\r\nPriority=4",
     [](const CQvConfig& config) { EXPECT_EQ(config.priority(), 4); }},
    // Without CR the file is one line: its first "=" ends a key no table holds.
    {"LineFeedsOnlyGiveNoSettings", "QVCONFIG\nLanguage=1\nPriority=4\n",
     [](const CQvConfig& config) {
         EXPECT_EQ(config.language(), -1);
         EXPECT_EQ(config.priority(), 2);
         EXPECT_TRUE(config.settingsFileRead());
     }},
    {"NulEndsAValue", "QVCONFIG\r\nDirs=1\r\n/a\0/b\r\nFont=A\0,3\r\n"s,
     [](const CQvConfig& config) {
         EXPECT_EQ(historyOf(config, HistoryDirectories), std::vector<std::string>{"/a"});
         EXPECT_EQ(config.fileViewFont().faceName, "A");
         EXPECT_EQ(config.fileViewFont().height, -12);
     }},
    {"LongValuesAreCut",
     "QVCONFIG\r\nSearchText=1\r\n" + std::string(300, 'x') + "\r\nFont=" + std::string(260, 'f') + "\r\n" +
         std::string(100, 'K') + "=1\r\nPriority=3\r\n",
     [](const CQvConfig& config) {
         EXPECT_EQ(*config.historyEntry(HistorySearchTexts, 1), std::string(251, 'x'));
         // The face alone fills the line: with its numbers the writer could
         // not give it back, so it is refused.
         EXPECT_EQ(config.fileViewFont().faceName, "Courier New");
         EXPECT_EQ(config.priority(), 3);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConfigFileReader, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A hand-edited file: what no window, font or list can hold is brought to
// the nearest value that can, on the 1024 x 768 desktop; values already
// sound stay exactly as stored, on each side of every limit.
struct ExtremeCase {
    const char* line;
    std::string (*read)(const CQvConfig&);
    const char* expected;
};

std::string resultRect(const CQvConfig& config)
{
    const ScreenRect rect = config.resultWindowRect();
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}
std::string saveCount(const CQvConfig& config) { return std::to_string(config.saveCount()); }
std::string splitters(const CQvConfig& config)
{
    return std::to_string(config.horizontalSplitter()) + "," + std::to_string(config.verticalSplitter());
}
std::string firstColumns(const CQvConfig& config)
{
    return std::to_string(config.columnSettings()[0]) + "," + std::to_string(config.columnSettings()[1]);
}
std::string fontHeights(const CQvConfig& config)
{
    return std::to_string(config.fileViewFont().height) + "," + std::to_string(config.fileListFont().height) + "," +
           std::to_string(config.hitListFont().height);
}

TEST(ConfigFileReader, ExtremeValuesAreBroughtIntoRangeAndSoundOnesKept)
{
    const ExtremeCase cases[] = {
        {"Result=2147483647,2147483647,2147483647,2147483647", resultRect, "724,568,724,568"},
        {"Result=-2147483648,-2147483648,2147483647,2147483647", resultRect, "0,0,32767,32767"},
        {"Result=15536,15536,16391,16236", resultRect, "169,68,1024,768"},
        {"Result=100,50,32867,80", resultRect, "100,50,32867,80"},
        {"Result=100,50,32868,80", resultRect, "100,50,32867,80"},
        {"Result=1023,767,1500,900", resultRect, "1023,767,1500,900"},
        {"Result=1024,100,1200,300", resultRect, "724,100,900,300"},
        {"Result=-1,100,200,300", resultRect, "0,100,201,300"},
        {"Result=300,200,100,100", resultRect, "300,200,300,200"},
        {"SaveCount=-5", saveCount, "1"},
        {"SaveCount=0", saveCount, "1"},
        {"SaveCount=1", saveCount, "1"},
        {"SaveCount=99999", saveCount, "99999"},
        {"SaveCount=100000", saveCount, "99999"},
        {"Horizontal=2147483647\r\nVertical=-2147483648", splitters, "32767,-32767"},
        {"Horizontal=32767\r\nVertical=-32767", splitters, "32767,-32767"},
        {"ColumnSettings=-2147483648,2147483647", firstColumns, "0,32767"},
        {"ColumnSettings=0,32767", firstColumns, "0,32767"},
        {"Font=Mono,-2147483648\r\nDateiFont=Sans,2147483647\r\nFoundFont=Sans,-1001", fontHeights,
         "-1000,1000,-1000"},
        {"Font=Mono,-1000\r\nDateiFont=Sans,1000\r\nFoundFont=Sans,0", fontHeights, "-1000,1000,0"},
    };
    for (const ExtremeCase& c : cases) {
        ConfigFixture fixture;
        const std::string bytes = "QVCONFIG\r\n"s + c.line + "\r\n";
        fixture.config->readConfigurationBytes(bytes, kDesktop);
        EXPECT_EQ(c.read(*fixture.config), c.expected) << c.line;

        // Written back, the values read are what the next start reads.
        const std::string written = ConfigFile::format(*fixture.config);
        auto reread = fixture.freshConfig();
        reread->readConfigurationBytes(written, kDesktop);
        EXPECT_EQ(c.read(*reread), c.expected) << c.line;
        EXPECT_EQ(ConfigFile::format(*reread), written) << c.line;
    }
}

TEST(ConfigFileReaderErrors, WrongMagicKeepsTheDefaults)
{
    for (const std::string bytes : {"QVCONFI", "qvconfig\r\nLanguage=1\r\n", "", "XQVCONFIG\r\nLanguage=1\r\n"}) {
        ConfigFixture fixture;
        fixture.config->readConfigurationBytes(bytes, kDesktop);
        EXPECT_EQ(fixture.reporter.messages, std::vector<std::string>{"Quorlin.cfgis no Quorliner-Config-File !"})
            << bytes;
        EXPECT_FALSE(fixture.config->settingsFileRead());
        EXPECT_EQ(fixture.config->language(), -1);
    }
}

TEST(ConfigFileNetwork, PreferredLanguageComesFromLaterLines)
{
    const struct {
        std::string bytes;
        int language;
        bool corrupted;
    } cases[] = {
        {crlf({"network.cfg", "preferredLanguage=1"}), 1, false},
        {crlf({"network.cfg", "other=3", "preferredLanguage=0"}), 0, false},
        {crlf({"network.cfg"}), -1, false},
        {"network.cfgpreferredLanguage=1\r\n", -1, false},
        {crlf({"Network.cfg", "preferredLanguage=1"}), -1, true},
        {"netw", -1, true},
    };
    for (const auto& c : cases) {
        ConfigFixture fixture;
        ConfigFile::parseNetworkFile(*fixture.config, c.bytes);
        EXPECT_EQ(fixture.config->language(), c.language) << c.bytes;
        EXPECT_EQ(fixture.reporter.messages.size(), c.corrupted ? 1u : 0u) << c.bytes;
        if (c.corrupted) {
            EXPECT_EQ(fixture.reporter.messages.front(), "Network.cfg corrupted !");
        }
    }
}

// The settings file's places: the current directory before the program
// directory when reading; `SaveActDir` or a network installation choose the
// current directory when writing.
class ConfigFileLocations : public ::testing::Test {
protected:
    ConfigFixture fixture;
    TempDir workDir;
    TempDir otherDir;

    std::string programFile() const { return fixture.programDir.file("Quorlin.cfg"); }
    std::string workFile() const { return workDir.file("Quorlin.cfg"); }

    std::unique_ptr<CQvConfig> readIn(const TempDir& directory, bool network = false)
    {
        const CurrentDirectoryGuard inside(directory.path());
        auto config = fixture.freshConfig();
        config->setNetworkInstallation(network);
        config->readConfiguration(kDesktop);
        return config;
    }
};

TEST_F(ConfigFileLocations, NoFileAnywhereKeepsTheDefaultsSilently)
{
    const auto config = readIn(workDir);
    EXPECT_FALSE(config->settingsFileRead());
    EXPECT_TRUE(fixture.reporter.messages.empty());
}

// A run killed while it wrote its settings on a file system without
// unnamed files left its temporary file; the next start removes it.
TEST_F(ConfigFileLocations, StartRemovesTemporariesACrashedRunLeft)
{
    // No process has a number this high.
    const std::string left = "Quorlin.cfg.new-2147483647-0";
    for (const std::string& path : {workDir.file(left), fixture.programDir.file(left)}) {
        writeFile(path, "QVCONFIG\r\n");
        const struct timespec hourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), hourAgo, 0);
    }
    readIn(workDir);
    EXPECT_FALSE(std::filesystem::exists(workDir.file(left)));
    EXPECT_FALSE(std::filesystem::exists(fixture.programDir.file(left)));
}

TEST_F(ConfigFileLocations, CurrentDirectoryFileComesFirst)
{
    writeFile(programFile(), crlf({"QVCONFIG", "Priority=1"}));
    writeFile(workFile(), crlf({"QVCONFIG", "Priority=3"}));
    EXPECT_EQ(readIn(workDir)->priority(), 3);
    EXPECT_EQ(readIn(otherDir)->priority(), 1);
}

TEST_F(ConfigFileLocations, SaveActDirWritesIntoTheWorkDirectory)
{
    {
        const CurrentDirectoryGuard inside(workDir.path());
        fixture.config->setSaveActDir(1);
        fixture.config->setPriority(4);
        fixture.config->writeConfiguration();
    }
    EXPECT_TRUE(std::filesystem::exists(workFile()));
    EXPECT_FALSE(std::filesystem::exists(programFile()));

    const auto again = readIn(workDir);
    EXPECT_EQ(again->priority(), 4);
    EXPECT_EQ(again->saveActDir(), 1);
    EXPECT_FALSE(readIn(otherDir)->settingsFileRead());

    fixture.config->setSaveActDir(0);
    {
        const CurrentDirectoryGuard inside(workDir.path());
        fixture.config->writeConfiguration();
    }
    EXPECT_TRUE(std::filesystem::exists(programFile()));
    EXPECT_EQ(readIn(otherDir)->priority(), 4);
    EXPECT_TRUE(fixture.reporter.messages.empty());
}

TEST_F(ConfigFileLocations, NetworkInstallationWritesIntoTheClientDirectory)
{
    {
        const CurrentDirectoryGuard inside(workDir.path());
        fixture.config->setNetworkInstallation(true);
        fixture.config->writeConfiguration();
    }
    EXPECT_TRUE(std::filesystem::exists(workFile()));
    EXPECT_FALSE(std::filesystem::exists(programFile()));
}

TEST_F(ConfigFileLocations, NetworkLanguageOnlyForAClientWithoutItsOwnFile)
{
    writeFile(fixture.programDir.file("network.cfg"), crlf({"network.cfg", "preferredLanguage=1"}));
    EXPECT_EQ(readIn(workDir, true)->language(), 1);
    EXPECT_EQ(readIn(workDir, false)->language(), -1);

    // The program directory's settings are no client file of its own.
    writeFile(programFile(), crlf({"QVCONFIG", "Language=0", "Priority=3"}));
    const auto shared = readIn(workDir, true);
    EXPECT_EQ(shared->language(), 1);
    EXPECT_EQ(shared->priority(), 3);

    writeFile(workFile(), crlf({"QVCONFIG", "Language=0"}));
    EXPECT_EQ(readIn(workDir, true)->language(), 0);
    EXPECT_TRUE(fixture.reporter.messages.empty());
}

TEST_F(ConfigFileLocations, UnreadableFileIsReported)
{
    runAsOrdinaryUser({workDir.path(), fixture.programDir.path()}, [&] {
        writeFile(workFile(), crlf({"QVCONFIG", "Priority=3"}));
        ::chmod(workFile().c_str(), 0);
        const auto config = readIn(workDir);
        EXPECT_EQ(fixture.reporter.messages, std::vector<std::string>{"Couldn't open Quorlin.cfg!"});
        EXPECT_EQ(config->priority(), 2);
    });
}

// A failed write reports one message of its kind and leaves the settings
// file that was there, and no stray file beside it.
class ConfigFileWriteFailure : public ::testing::Test {
protected:
    ConfigFixture fixture;
    const std::string oldContents = crlf({"QVCONFIG", "Priority=1"});

    void SetUp() override
    {
        writeFile(fixture.programDir.file("Quorlin.cfg"), oldContents);
    }

    void expectOldFileAlone() const
    {
        EXPECT_EQ(readFile(fixture.programDir.file("Quorlin.cfg")), oldContents);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(fixture.programDir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Quorlin.cfg", "hilight.txt"}));
    }
};

TEST_F(ConfigFileWriteFailure, ReadOnlyProgramDirectoryIsAccessDenied)
{
    runAsOrdinaryUser({fixture.programDir.path()}, [&] {
        ::chmod(fixture.programDir.path().c_str(), 0555);
        fixture.config->writeConfiguration();
        ::chmod(fixture.programDir.path().c_str(), 0755);
        EXPECT_EQ(fixture.reporter.messages, std::vector<std::string>{kAccessDenied});
        expectOldFileAlone();
    });
}

TEST_F(ConfigFileWriteFailure, DiskFullHalfWayKeepsTheOldFile)
{
    // A file size limit stops the write after its first bytes, as a full
    // disk would, also for root.
    struct rlimit previous {};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    limited.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    fixture.config->writeConfiguration();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(fixture.reporter.messages, std::vector<std::string>{"Disk Full !"});
    expectOldFileAlone();
}

TEST(ConfigFileWriteErrors, PathThroughAFileIsAnInvalidPath)
{
    TempDir dir;
    writeFile(dir.file("plain"), "");
    writeFile(dir.file("hilight.txt"), "");
    testing::RecordingReporter reporter;
    CQvConfig config(testing::testSystemColors(), dir.file("plain") + "/", reporter);
    reporter.messages.clear();
    config.writeConfiguration();
    EXPECT_EQ(reporter.messages, std::vector<std::string>{"Path Invalid for qv.config !"});
}

TEST(ConfigFileWriteErrors, KeepsThePermissionsOfTheReplacedFile)
{
    ConfigFixture fixture;
    const std::string path = fixture.programDir.file("Quorlin.cfg");
    writeFile(path, "old");
    ::chmod(path.c_str(), 0640);
    fixture.config->writeConfiguration();
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(path), goldenDefault());
}

TEST(ConfigFileWriteErrors, EveryKindHasItsMessage)
{
    using platform::FileError;
    const std::pair<FileError, std::string_view> cases[] = {
        {FileError::Other, "Unspecified error during writing qv.config ! "},
        {FileError::FileNotFound, "File not found  during writing qv.config ! "},
        {FileError::InvalidPath, "Path Invalid for qv.config !"},
        {FileError::TooManyOpenFiles, "Too many open files during writing qv.config ! "},
        {FileError::AccessDenied, kAccessDenied},
        {FileError::InvalidHandle, "Invalid File handle used !"},
        {FileError::DirectoryFull, "Directory full !"},
        {FileError::SharingViolation, "Share-Error !"},
        {FileError::LockViolation, "Lock-Error !"},
        {FileError::DiskFull, "Disk Full !"},
        {FileError::EndOfFile, "End of File !"},
        {FileError::None, "Error during writing quorlin.cfg !"},
    };
    for (const auto& [kind, message] : cases)
        EXPECT_EQ(ConfigFile::writeErrorMessage(kind), message) << static_cast<int>(kind);
}

} // namespace
} // namespace quorliner
