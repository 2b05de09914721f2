#include "settings/SettingsTestSupport.h"

#include "framework/Controls.h"
#include "framework/ScriptedDialogs.h"
#include "language/LanguageTable.h"
#include "settings/CBDevice.h"
#include "settings/DirPictures.h"
#include "settings/DlgDir.h"
#include "settings/LBDir.h"

#include "support/AccessibleTree.h"

#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <unistd.h>

namespace quorliner::testing {
namespace {

struct Row {
    int level;
    std::string name;
    DirPicture picture;
    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Row& row)
    {
        return out << row.level << ":" << row.name << ":" << static_cast<int>(row.picture);
    }
};

class DirPickerTest : public ::testing::Test {
protected:
    DirPickerTest()
    {
        InitLanguage(LanguageEnglish, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
        for (const char* directory : {"Alpha/inner", "beta/deep/deeper", "Zeta", "Temp"})
            tree.makeDirectory(directory);
        writeFile(tree.file("gamma"), "a file, no directory");
        other.makeDirectory("usb-stick");
        roots = {{tree.directory(), platform::DriveType::Fixed},
                 {tree.file("beta") + "/", platform::DriveType::Fixed},
                 {other.directory(), platform::DriveType::Removable},
                 {tree.file("not-mounted") + "/", platform::DriveType::Fixed},
                 {other.file("usb-stick") + "/", platform::DriveType::Unknown}};
    }

    ~DirPickerTest() override { delete picker.data(); }

    CDlgDir& open(const std::string& start)
    {
        delete picker.data();
        picker = new CDlgDir(nullptr, start, std::string(QUORLINER_DATA_DIR) + "/icons/", [this] { return roots; });
        picker->createWindow();
        picker->show();
        return *picker;
    }

    std::vector<Row> rows() const
    {
        std::vector<Row> shown;
        CLBDir& list = *picker->directoryList();
        for (int row = 0; row < list.rowCount(); ++row) {
            const DirNode* node = list.nodeAt(row);
            shown.push_back({node->level, node->name, node->picture});
        }
        return shown;
    }

    // Selects the row that shows `name`.
    void select(const std::string& name)
    {
        CLBDir& list = *picker->directoryList();
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.nodeAt(row)->name == name) {
                list.selectRow(row);
                return;
            }
        }
        FAIL() << "no row " << name;
    }

    void openSelected(const std::string& name)
    {
        select(name);
        picker->executeCommand(CDlgDir::kOpenButton);
    }

    std::string currentText() const
    {
        return controlText(picker->control(CDlgDir::kCurrentDirectoryText)).toStdString();
    }
    QLineEdit& selectedEdit() const { return *picker->control<QLineEdit>(CDlgDir::kSelectedEdit); }

    TempDir tree;
    TempDir other;
    ScriptedDialogs scripted;
    ScopedDialogs scope{scripted};
    std::vector<platform::DriveRoot> roots;
    QPointer<CDlgDir> picker;
};

constexpr DirPicture kFolder = DirPicture::Folder;
constexpr DirPicture kOpened = DirPicture::OpenedFolder;

TEST_F(DirPickerTest, StartsAtTheRootOfTheDriveThatHoldsTheStartDirectory)
{
    open(tree.file("Alpha/inner"));
    EXPECT_EQ(rows(), (std::vector<Row>{{1, tree.directory(), DirPicture::Fixed},
                                        {2, "Alpha", kFolder},
                                        {2, "beta", kFolder},
                                        {2, "Temp", kFolder},
                                        {2, "Zeta", kFolder}}));
    EXPECT_EQ(currentText(), tree.directory());
    EXPECT_EQ(picker->driveCombo()->currentText().toStdString(), tree.directory());

    // A drive mounted inside another one is the drive of what lies in it.
    open(tree.file("beta/deep/deeper"));
    EXPECT_EQ(rows(), (std::vector<Row>{{1, tree.file("beta") + "/", DirPicture::Fixed}, {2, "deep", kFolder}}));
}

TEST_F(DirPickerTest, ALevelSortsAsPeopleReadNames)
{
    // In a German desktop "Änderungen" belongs among the A's, before
    // "Bilder", not behind "Zeta" where its bytes would put it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TempDir names;
    for (const char* directory : {"Bilder", "\xc3\x84nderungen", "apfel", "Zeta"})
        names.makeDirectory(directory);
    roots = {{names.directory(), platform::DriveType::Fixed}};
    open(names.path());
    QLocale::setDefault(before);
    EXPECT_EQ(rows(), (std::vector<Row>{{1, names.directory(), DirPicture::Fixed},
                                        {2, "\xc3\x84nderungen", kFolder},
                                        {2, "apfel", kFolder},
                                        {2, "Bilder", kFolder},
                                        {2, "Zeta", kFolder}}));
}

TEST_F(DirPickerTest, OpenExtendsTheChainAndOpenOnAnAncestorCutsItBack)
{
    open(tree.path());
    openSelected("beta");
    EXPECT_EQ(rows(), (std::vector<Row>{{1, tree.directory(), DirPicture::Fixed}, {2, "beta", kOpened},
                                        {3, "deep", kFolder}}));
    EXPECT_EQ(currentText(), tree.file("beta") + "/");

    openSelected("deep");
    EXPECT_EQ(rows(), (std::vector<Row>{{1, tree.directory(), DirPicture::Fixed}, {2, "beta", kOpened},
                                        {3, "deep", kOpened}, {4, "deeper", kFolder}}));

    openSelected("beta");
    EXPECT_EQ(rows(), (std::vector<Row>{{1, tree.directory(), DirPicture::Fixed}, {2, "beta", kOpened},
                                        {3, "deep", kFolder}}));
    EXPECT_EQ(currentText(), tree.file("beta") + "/");

    openSelected("beta");  // the current directory: nothing changes
    EXPECT_EQ(rows().size(), 3u);

    openSelected(tree.directory());
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_EQ(currentText(), tree.directory());
}

TEST_F(DirPickerTest, LinksToDirectoriesAreListedAndOpenShowsTheTopOfTheList)
{
    // As /bin and /lib are links on many systems.
    ASSERT_EQ(::symlink("Alpha", tree.file("linked").c_str()), 0);
    for (int n = 0; n < 80; ++n) {
        tree.makeDirectory("many/sub" + std::to_string(100 + n));
        tree.makeDirectory("many/sub179/inner" + std::to_string(100 + n));
    }
    open(tree.path());
    select("linked");
    picker->executeCommand(CDlgDir::kOpenButton);
    EXPECT_EQ(rows(), (std::vector<Row>{{1, tree.directory(), DirPicture::Fixed}, {2, "linked", kOpened},
                                        {3, "inner", kFolder}}));

    openSelected(tree.directory());
    openSelected("many");
    CLBDir& list = *picker->directoryList();
    QCoreApplication::processEvents();
    ASSERT_GT(list.verticalScrollBar()->maximum(), 0) << "the list scrolls";
    // Opened from the bottom of a long list, a long list starts at its top.
    list.scrollToBottom();
    QCoreApplication::processEvents();
    ASSERT_GT(list.verticalScrollBar()->value(), 0);
    openSelected("sub179");
    QCoreApplication::processEvents();
    ASSERT_GT(list.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(list.verticalScrollBar()->value(), 0) << "the chain from the root is in sight";
}

TEST_F(DirPickerTest, DoubleClickOpensADirectoryAndAddsTheCurrentOne)
{
    open(tree.path());
    CLBDir& list = *picker->directoryList();
    const auto doubleClick = [&](const std::string& name) {
        select(name);
        emit list.doubleClicked(list.currentIndex());
        processEvents();
    };

    doubleClick("Zeta");
    EXPECT_EQ(currentText(), tree.file("Zeta") + "/");
    EXPECT_TRUE(selectedEdit().text().isEmpty());

    doubleClick("Zeta");
    EXPECT_EQ(selectedEdit().text().toStdString(), tree.file("Zeta"));

    doubleClick(tree.directory());
    EXPECT_EQ(currentText(), tree.directory());
}

TEST_F(DirPickerTest, AddDirectoryCollectsPathsAndNewSelectionStartsAgain)
{
    open(tree.path());
    select("Alpha");
    picker->executeCommand(CDlgDir::kAddButton);
    select("Temp");
    picker->executeCommand(CDlgDir::kAddButton);
    EXPECT_EQ(selectedEdit().text().toStdString(), tree.file("Alpha") + "," + tree.file("Temp"));

    picker->executeCommand(CDlgDir::kNewSelectionButton);
    EXPECT_TRUE(selectedEdit().text().isEmpty());

    picker->directoryList()->clearSelection();
    picker->executeCommand(CDlgDir::kAddButton);
    EXPECT_EQ(selectedEdit().text().toStdString(), tree.directory());
}

TEST_F(DirPickerTest, OkReturnsTheCollectionOrTheSelectionOrTheCurrentDirectory)
{
    struct Case {
        const char* name;
        std::string typed;
        const char* selected;  // null: nothing selected
        std::string result;
    };
    const std::string longText(300, 'x');
    const Case cases[] = {
        {"collected text", "/a,/b", "Temp", "/a,/b"},
        {"selected directory", "", "Temp", tree.file("Temp")},
        {"nothing selected", "", nullptr, tree.directory()},
        {"at most 255 bytes", longText, nullptr, longText.substr(0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(tree.path());
        selectedEdit().setText(QString::fromStdString(c.typed));
        if (c.selected != nullptr)
            select(c.selected);
        picker->executeCommand(kIdOk);
        EXPECT_EQ(picker->result(), kIdOk);
        EXPECT_EQ(picker->resultText(), c.result);
    }

    open(tree.path());
    selectedEdit().setText(QStringLiteral("/a"));
    picker->executeCommand(kIdCancel);
    EXPECT_EQ(picker->result(), kIdCancel);
    EXPECT_EQ(picker->resultText(), "");
}

TEST_F(DirPickerTest, DriveComboListsUsableRootsAndAChangeStartsANewTree)
{
    open(tree.path());
    CCBDevice& drives = *picker->driveCombo();
    ASSERT_EQ(drives.count(), 3) << "a missing root and one of unknown type are left out";
    EXPECT_EQ(drives.itemText(2).toStdString(), other.directory());
    EXPECT_EQ(drives.pictureAt(2), DirPicture::Removable);

    drives.setCurrentIndex(2);
    EXPECT_EQ(rows(), (std::vector<Row>{{1, other.directory(), DirPicture::Removable}, {2, "usb-stick", kFolder}}));
    EXPECT_EQ(currentText(), other.directory());
}

TEST_F(DirPickerTest, ADirectoryThatCannotBeListedShowsNoSubdirectories)
{
    // Removed after it was listed: its own listing fails, as for a drive
    // without a medium or a directory without access.
    tree.makeDirectory("vanishing/child");
    open(tree.path());
    std::filesystem::remove_all(tree.file("vanishing"));
    openSelected("vanishing");
    EXPECT_EQ(rows().back(), (Row{2, "vanishing", kOpened}));
    EXPECT_EQ(currentText(), tree.file("vanishing") + "/");
    EXPECT_TRUE(scripted.questions().empty());
}

TEST_F(DirPickerTest, TextsComeFromTheLanguageTable)
{
    InitLanguage(LanguageEnglish, kMainLanguageRowCount, kMainLanguageTable, LanguageGerman);
    open(tree.path());
    EXPECT_EQ(picker->windowTitle().toStdString(), "Verzeichnis auswählen");
    EXPECT_EQ(controlText(picker->control(CDlgDir::kAddButton)).toStdString(), "Hinzufügen");
    InitLanguage(LanguageEnglish, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
    open(tree.path());
    EXPECT_EQ(picker->windowTitle().toStdString(), "Select Directories");
    EXPECT_EQ(controlText(picker->control(CDlgDir::kVolumeLabel)).toStdString(), "Volume:");
    EXPECT_EQ(controlText(picker->control(kIdOk)).toStdString(), "OK");
}

TEST_F(DirPickerTest, EveryControlIsNamedAndTheListsAreReadByTheirLabels)
{
    struct Case {
        int language;
        const char* list;
        const char* drives;
        const char* selected;
    };
    const Case cases[] = {
        {LanguageEnglish, "Directory:", "Volume:", "Selected Directories:"},
        {LanguageGerman, "Ordner:", "Laufwerk :", "Ausgewählte Verzeichnisse:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        InitLanguage(LanguageEnglish, kMainLanguageRowCount, kMainLanguageTable, c.language);
        open(tree.path());
        EXPECT_EQ(unnamedFocusableControls(picker.data()), std::vector<std::string>{});
        EXPECT_EQ(accessibleName(picker->control(CDlgDir::kDirectoryList)).toStdString(), c.list);
        EXPECT_EQ(accessibleName(picker->control(CDlgDir::kDriveCombo)).toStdString(), c.drives);
        EXPECT_EQ(accessibleName(picker->control(CDlgDir::kSelectedEdit)).toStdString(), c.selected);
    }
    InitLanguage(LanguageEnglish, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
    // The drive is the box's value, and the list's rows read as the names
    // they show.
    QAccessibleInterface* drives = QAccessible::queryAccessibleInterface(picker->control(CDlgDir::kDriveCombo));
    EXPECT_EQ(drives->text(QAccessible::Value).toStdString(), tree.directory());
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker->control(CDlgDir::kDirectoryList));
    ASSERT_NE(list->tableInterface(), nullptr);
    std::vector<std::string> read;
    for (int row = 0; row < list->tableInterface()->rowCount(); ++row)
        read.push_back(list->tableInterface()->cellAt(row, 0)->text(QAccessible::Name).toStdString());
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.back(), "Zeta");
}

TEST(DirPictures, EveryPictureIsDrawnWithATransparentBackground)
{
    const DirPictures pictures(std::string(QUORLINER_DATA_DIR) + "/icons/", 16, 1.0);
    for (const DirPicture which : {DirPicture::OpenedFolder, DirPicture::Folder, DirPicture::Removable,
                                   DirPicture::Fixed, DirPicture::CdRom, DirPicture::Network}) {
        SCOPED_TRACE(DirPictures::fileName(which));
        const QImage image = pictures.picture(which).toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(16, 16));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(8, 8)), 255);
    }
    EXPECT_TRUE(pictures.picture(DirPicture::None).isNull());
}

} // namespace
} // namespace quorliner::testing
