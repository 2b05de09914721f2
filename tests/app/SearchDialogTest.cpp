#include "app/AppTestSupport.h"

#include "app/QvDialog.h"
#include "framework/Controls.h"
#include "framework/DialogTemplate.h"
#include "framework/ScriptedDialogs.h"
#include "language/LanguageTable.h"
#include "settings/DlgDir.h"
#include "settings/LBDir.h"
#include "settings/OptionsSheet.h"

#include "support/AccessibleTree.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <functional>

namespace quorliner::testing {
namespace {

std::vector<std::string> itemsOf(const QComboBox& box)
{
    std::vector<std::string> items;
    for (int index = 0; index < box.count(); ++index)
        items.push_back(box.itemText(index).toStdString());
    return items;
}

class SearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override { InitLanguage(LanguageEnglish, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish); }

    void TearDown() override
    {
        delete dialog.data();
        processEvents();
    }

    // Made after the test has set up the configuration.
    CQvDialog& open()
    {
        dialog = new CQvDialog(*fixture.config);
        dialog->setResultWindowFactory([this](ResultHost& host, std::unique_ptr<SearchRequest> request) {
            requests.push_back(request.get());
            return new FakeResultWindow(host, std::move(request), log);
        });
        dialog->setDriveRootSource([this] { return roots; });
        dialog->createWindow();
        dialog->show();
        return *dialog;
    }

    QComboBox& box(int id) { return *dialog->control<QComboBox>(id); }
    QAbstractButton& button(int id) { return *dialog->control<QAbstractButton>(id); }
    void type(int id, const std::string& text) { box(id).setEditText(QString::fromStdString(text)); }

    void startSearch(const std::string& pattern, const std::string& text, const std::string& path)
    {
        type(CQvDialog::kPatternBox, pattern);
        type(CQvDialog::kSearchTextBox, text);
        type(CQvDialog::kPathBox, path);
        dialog->executeCommand(CQvDialog::kStartSearchButton);
    }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& question : scripted.questions())
            texts.push_back(question.text);
        return texts;
    }

    ConfigFixture fixture;
    TempDir searched;
    ScriptedDialogs scripted;
    ScopedDialogs scope{scripted};
    QPointer<CQvDialog> dialog;
    std::vector<std::string> log;
    std::vector<const SearchRequest*> requests;
    std::vector<platform::DriveRoot> roots;
};

TEST_F(SearchDialogTest, ControlsStandWhereTheTemplateSaysAndNoLabelRunsIntoItsBox)
{
    for (const int language : {LanguageEnglish, LanguageGerman}) {
        SCOPED_TRACE(language);
        InitLanguage(LanguageEnglish, kMainLanguageRowCount, kMainLanguageTable, language);
        open();
        const DialogUnits units(dialog->font());
        EXPECT_EQ(dialog->size(), QSize(units.toPixelsX(320), units.toPixelsY(92)));
        for (const ControlTemplate& control : CQvDialog::dialogTemplate115().controls) {
            SCOPED_TRACE(control.id);
            QWidget* widget = dialog->control(control.id);
            ASSERT_NE(widget, nullptr);
            const QRect expected = units.toPixels(control.x, control.y, control.width, control.height);
            if (control.kind != ControlKind::ComboBox) {
                EXPECT_EQ(widget->geometry(), expected);
                continue;
            }
            // A box leaves room for a longer label before it; its right edge stays.
            EXPECT_GE(widget->x(), expected.x());
            EXPECT_EQ(widget->geometry().right(), expected.right());
        }
        const std::pair<int, int> labelAndBox[] = {{CQvDialog::kPatternLabel, CQvDialog::kPatternBox},
                                                   {CQvDialog::kSearchTextLabel, CQvDialog::kSearchTextBox},
                                                   {CQvDialog::kSearchPathRadio, CQvDialog::kPathBox}};
        for (const auto& [labelId, boxId] : labelAndBox) {
            const QWidget* label = dialog->control(labelId);
            const int textEnd = label->x() + label->fontMetrics().horizontalAdvance(controlText(label).remove(u'&'));
            EXPECT_LT(textEnd, dialog->control(boxId)->x()) << labelId;
        }
        delete dialog.data();
    }
}

TEST_F(SearchDialogTest, ShowsTheTextsOfTheRunsLanguage)
{
    struct Case {
        int language;
        int id;
        const char* text;
    };
    const Case cases[] = {
        {LanguageEnglish, 211, "Filenamepattern"},
        {LanguageEnglish, CQvDialog::kSearchPathRadio, "Search&path"},
        {LanguageEnglish, CQvDialog::kBrowseButton, "Browse"},
        {LanguageEnglish, kIdCancel, "Clos&e"},
        {LanguageEnglish, CQvDialog::kCaseSensitiveBox, "Search is case sensitive"},
        {LanguageGerman, 212, "Suchtext"},
        {LanguageGerman, CQvDialog::kSubdirectoriesBox, "auch &Unterverzeichnisse durchsuchen"},
        {LanguageGerman, CQvDialog::kStartSearchButton, "&Suche beginnen"},
        {LanguageGerman, CQvDialog::kCaseSensitiveBox, "Groß- und Kleinschreibung berücksichtigen"},
    };
    for (const int language : {LanguageEnglish, LanguageGerman}) {
        InitLanguage(LanguageEnglish, kMainLanguageRowCount, kMainLanguageTable, language);
        open();
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Quorliner V2.11");
        for (const Case& c : cases) {
            if (c.language == language) {
                EXPECT_EQ(controlText(dialog->control(c.id)).toStdString(), c.text) << c.id;
            }
        }
        delete dialog.data();
    }
}

TEST_F(SearchDialogTest, StartsFromTheStoredBoxesAndHistories)
{
    fixture.config->setIncludeSubdirectories(0);
    fixture.config->setCaseSensitive(1);
    for (const char* entry : {"*.cpp", "*.h"})
        fixture.config->appendHistory(HistoryFileNames, entry);
    fixture.config->appendHistory(HistoryDirectories, "/src");
    open();

    EXPECT_FALSE(button(CQvDialog::kSubdirectoriesBox).isChecked());
    EXPECT_TRUE(button(CQvDialog::kCaseSensitiveBox).isChecked());
    EXPECT_TRUE(button(CQvDialog::kSearchPathRadio).isChecked());
    EXPECT_EQ(itemsOf(box(CQvDialog::kPatternBox)), (std::vector<std::string>{"*.cpp", "*.h"}));
    EXPECT_EQ(box(CQvDialog::kPatternBox).currentText().toStdString(), "*.cpp");
    EXPECT_EQ(box(CQvDialog::kSearchTextBox).currentText().toStdString(), "");
    EXPECT_EQ(box(CQvDialog::kPathBox).currentText().toStdString(), "/src");
}

TEST_F(SearchDialogTest, RejectedRequestShowsItsErrorAndStillKeepsTheTypedTexts)
{
    struct Case {
        const char* pattern;
        const char* path;
        const char* message;
    };
    const std::string missing = searched.file("missing");
    const Case cases[] = {
        {"", searched.path().c_str(), "You must specify a filenamepattern !"},
        {"*.txt", "", "Invalid Searchpath !"},
        {"*.txt", missing.c_str(), "Invalid Searchpath !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        scripted.clear();
        open();
        startSearch(c.pattern, "needle", c.path);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(itemsOf(box(CQvDialog::kSearchTextBox)), std::vector<std::string>{"needle"});
        EXPECT_EQ(box(CQvDialog::kPathBox).count(), *c.path != '\0' ? 1 : 0);
        EXPECT_EQ(box(CQvDialog::kPatternBox).count(), *c.pattern != '\0' ? 1 : 0);
        delete dialog.data();
    }
}

TEST_F(SearchDialogTest, HistoryInsertionMovesRepeatsUpAndKeepsSaveCountEntries)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        const char* text;
        int saveCount;
        std::vector<std::string> after;
    };
    std::vector<std::string> full;
    for (int index = 1; index <= 25; ++index)
        full.push_back("entry" + std::to_string(index));
    std::vector<std::string> fullAfter{"new"};
    fullAfter.insert(fullAfter.end(), full.begin(), full.end() - 1);

    const Case cases[] = {
        {"repeat moves to the top", {"a", "b", "c"}, "c", 25, {"c", "a", "b"}},
        {"new text at the top", {"a", "b"}, "z", 25, {"z", "a", "b"}},
        {"oldest dropped at SaveCount", full, "new", 25, fullAfter},
        {"empty text changes nothing", {"a"}, "", 25, {"a"}},
        {"only exact repeats count", {"Foo"}, "foo", 25, {"foo", "Foo"}},
        {"one entry goes at a time", {"a", "b", "c", "d"}, "e", 2, {"e", "a", "b", "c"}},
        // A count below 1 (the options sheet takes any number) never takes
        // the text just used out of its box.
        {"SaveCount 0 keeps the new text", {}, "x", 0, {"x"}},
        {"negative SaveCount keeps the new text", {}, "x", -3, {"x"}},
        {"negative SaveCount drops one at a time", {"a", "b"}, "x", -3, {"x", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox history;
        history.setEditable(true);
        for (const std::string& entry : c.before)
            history.addItem(QString::fromStdString(entry));
        CQvDialog::insertHistory(history, QString::fromUtf8(c.text), c.saveCount);
        EXPECT_EQ(itemsOf(history), c.after);
        if (!c.after.empty()) {
            EXPECT_EQ(history.currentIndex(), 0);
        }
    }
}

TEST_F(SearchDialogTest, StartSearchHandsThePreparedRequestToANewRegisteredWindow)
{
    fixture.config->appendHistory(HistoryFileNames, "*.c");
    fixture.config->appendHistory(HistoryFileNames, "*.h");
    fixture.config->appendHistory(HistoryFileNames, "*.txt");
    fixture.config->setCaseSensitive(1);
    open();
    startSearch("*.txt", "Needle", searched.path());

    ASSERT_EQ(requests.size(), 1u);
    const SearchRequest& request = *requests.front();
    EXPECT_EQ(request.patterns(), std::vector<std::string>{"*.txt"});
    EXPECT_EQ(request.directories(), std::vector<std::string>{searched.directory()});
    EXPECT_TRUE(request.caseSensitive());
    EXPECT_TRUE(request.includeSubdirectories());
    EXPECT_FALSE(request.wholeComputer());
    EXPECT_EQ(itemsOf(box(CQvDialog::kPatternBox)), (std::vector<std::string>{"*.txt", "*.c", "*.h"}));

    ASSERT_EQ(dialog->registry().count(), 1);
    auto* window = dynamic_cast<FakeResultWindow*>(dialog->registry().windowAt(1));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"created Needle"});
    EXPECT_EQ(window->windowTitle().toStdString(), request.summaryText());
    EXPECT_EQ(dialog->registry().titleAt(1), " Needle | " + searched.path() + " | *.txt");
    EXPECT_EQ(window->buttonUpdatesWithTips, 1);
}

TEST_F(SearchDialogTest, LongPathListsAreSearchedWhole)
{
    // Two directories whose list is longer than the old 255-byte box limit:
    // a cut list would name a directory that does not exist, or another one.
    std::string relative;
    for (int level = 0; level < 6; ++level)
        relative += std::string(40, static_cast<char>('a' + level)) + "/";
    const std::string deep = searched.makeDirectory(relative.substr(0, relative.size() - 1));
    const std::string list = searched.path() + "," + deep;
    ASSERT_GT(list.size(), 255u);
    open();
    startSearch("*.txt", "needle", list);

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front()->pathText(), list);
    ASSERT_EQ(requests.front()->directories().size(), 2u);
    EXPECT_EQ(requests.front()->directories().back(), deep + "/");
    EXPECT_TRUE(scripted.questions().empty());
}

TEST_F(SearchDialogTest, WholeComputerDisablesThePathControlsAndSearchesEveryDrive)
{
    open();
    QAbstractButton& subdirectories = button(CQvDialog::kSubdirectoriesBox);
    subdirectories.setChecked(false);

    button(CQvDialog::kWholeComputerRadio).click();
    for (const int id : {CQvDialog::kPathBox, CQvDialog::kBrowseButton, CQvDialog::kSubdirectoriesBox})
        EXPECT_FALSE(dialog->control(id)->isEnabled()) << id;

    startSearch("*", "", "ignored");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front()->pathText(), wholeComputerPathText());
    EXPECT_TRUE(requests.front()->includeSubdirectories());
    EXPECT_TRUE(requests.front()->wholeComputer());
    EXPECT_EQ(box(CQvDialog::kPathBox).count(), 0) << "the path box is not read";

    button(CQvDialog::kSearchPathRadio).click();
    for (const int id : {CQvDialog::kPathBox, CQvDialog::kBrowseButton, CQvDialog::kSubdirectoriesBox})
        EXPECT_TRUE(dialog->control(id)->isEnabled()) << id;
}

TEST_F(SearchDialogTest, EveryControlIsNamedInTheRunsLanguageAndTheBoxesByTheirLabels)
{
    struct Case {
        int language;
        const char* pattern;
        const char* text;
        const char* path;
    };
    const Case cases[] = {
        {LanguageEnglish, "Filenamepattern", "Searchpattern", "Searchpath"},
        {LanguageGerman, "Dateiname", "Suchtext", "Suchpfad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        InitLanguage(LanguageEnglish, kMainLanguageRowCount, kMainLanguageTable, c.language);
        fixture.config->clearHistory(HistoryFileNames);
        fixture.config->appendHistory(HistoryFileNames, "*.cpp");
        open();
        EXPECT_EQ(unnamedFocusableControls(dialog.data()), std::vector<std::string>{});
        EXPECT_EQ(accessibleName(&box(CQvDialog::kPatternBox)), c.pattern) << "not its text, *.cpp";
        EXPECT_EQ(accessibleName(&box(CQvDialog::kSearchTextBox)), c.text);
        EXPECT_EQ(accessibleName(&box(CQvDialog::kPathBox)), c.path);
        QAccessibleInterface* patterns = QAccessible::queryAccessibleInterface(&box(CQvDialog::kPatternBox));
        EXPECT_EQ(patterns->text(QAccessible::Value), "*.cpp");
        delete dialog.data();
    }
}

TEST_F(SearchDialogTest, WholeComputerDisablesThePathControlsOnceHoweverItIsChosen)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.data(), 5000));
    const int pathControls[] = {CQvDialog::kPathBox, CQvDialog::kBrowseButton, CQvDialog::kSubdirectoriesBox};
    EnableCounter changes;
    for (const int id : pathControls)
        changes.watch(dialog->control(id));

    struct Way {
        const char* name;
        std::function<void(int radio)> choose;
    };
    const auto radio = [this](int id) { return &button(id); };
    const Way ways[] = {
        {"accessible toggle", [&](int id) { actAccessibly(radio(id), QAccessibleActionInterface::toggleAction()); }},
        {"accessible press", [&](int id) { actAccessibly(radio(id), QAccessibleActionInterface::pressAction()); }},
        {"code", [&](int id) { radio(id)->setChecked(true); }},
        {"key", [this](int id) {
             QTest::keyClick(&box(CQvDialog::kPatternBox), id == CQvDialog::kWholeComputerRadio ? Qt::Key_A : Qt::Key_P,
                             Qt::AltModifier);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        changes.reset();
        way.choose(CQvDialog::kWholeComputerRadio);
        EXPECT_TRUE(button(CQvDialog::kWholeComputerRadio).isChecked());
        for (const int id : pathControls) {
            EXPECT_FALSE(dialog->control(id)->isEnabled()) << id;
            EXPECT_EQ(changes.count(dialog->control(id)), 1) << id;
        }
        // Back, the same way: enabled again, once.
        changes.reset();
        way.choose(CQvDialog::kSearchPathRadio);
        EXPECT_TRUE(button(CQvDialog::kSearchPathRadio).isChecked());
        for (const int id : pathControls) {
            EXPECT_TRUE(dialog->control(id)->isEnabled()) << id;
            EXPECT_EQ(changes.count(dialog->control(id)), 1) << id;
        }
    }
}

TEST_F(SearchDialogTest, KeysActAsTheirControls)
{
    open();
    dialog->activateWindow();
    QWidget* focus = &box(CQvDialog::kPatternBox);

    QTest::keyClick(focus, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(button(CQvDialog::kWholeComputerRadio).isChecked());
    EXPECT_FALSE(dialog->control(CQvDialog::kPathBox)->isEnabled());

    const bool ticked = button(CQvDialog::kSubdirectoriesBox).isChecked();
    QTest::keyClick(focus, Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(button(CQvDialog::kSubdirectoriesBox).isChecked(), ticked) << "a disabled box stays";

    QTest::keyClick(focus, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(button(CQvDialog::kSearchPathRadio).isChecked());
    EXPECT_TRUE(dialog->control(CQvDialog::kPathBox)->isEnabled());

    QTest::keyClick(focus, Qt::Key_U, Qt::AltModifier);
    EXPECT_NE(button(CQvDialog::kSubdirectoriesBox).isChecked(), ticked);

    type(CQvDialog::kPatternBox, "*.txt");
    type(CQvDialog::kPathBox, searched.path());
    QTest::keyClick(focus, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(requests.size(), 1u);

    // Enter in a box presses the default button.
    QTest::keyClick(dialog->focusWidget() != nullptr ? dialog->focusWidget() : focus, Qt::Key_Return);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(SearchDialogTest, ClicksAndSpaceChangeTheBoxesAndRadiosOnce)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.data(), 1000));
    QAbstractButton& subdirectories = button(CQvDialog::kSubdirectoriesBox);
    // Where the box's mark is, whatever the width of its label.
    const QPoint mark(subdirectories.height() / 2, subdirectories.height() / 2);
    const bool ticked = subdirectories.isChecked();

    QTest::mouseClick(&subdirectories, Qt::LeftButton, {}, mark);
    EXPECT_NE(subdirectories.isChecked(), ticked) << "a click";
    subdirectories.setFocus();
    QTest::keyClick(&subdirectories, Qt::Key_Space);
    EXPECT_EQ(subdirectories.isChecked(), ticked) << "the space key";

    QTest::mouseClick(&button(CQvDialog::kWholeComputerRadio), Qt::LeftButton, {}, mark);
    EXPECT_TRUE(button(CQvDialog::kWholeComputerRadio).isChecked());
    for (const int id : {CQvDialog::kPathBox, CQvDialog::kBrowseButton, CQvDialog::kSubdirectoriesBox})
        EXPECT_FALSE(dialog->control(id)->isEnabled()) << id;
    QTest::mouseClick(&button(CQvDialog::kSearchPathRadio), Qt::LeftButton, {}, mark);
    EXPECT_FALSE(button(CQvDialog::kWholeComputerRadio).isChecked());
    for (const int id : {CQvDialog::kPathBox, CQvDialog::kBrowseButton, CQvDialog::kSubdirectoriesBox})
        EXPECT_TRUE(dialog->control(id)->isEnabled()) << id;
}

TEST_F(SearchDialogTest, TypedTextsAreSearchedAsTypedAndNeverCompletedFromTheHistory)
{
    const std::string deeper = searched.makeDirectory("deeper");
    fixture.config->appendHistory(HistoryFileNames, "*.txt.bak");
    fixture.config->appendHistory(HistorySearchTexts, "needles");
    fixture.config->appendHistory(HistoryDirectories, deeper);
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.data(), 1000));

    const std::pair<int, std::string> typed[] = {
        {CQvDialog::kPatternBox, "*.txt"}, {CQvDialog::kSearchTextBox, "needle"}, {CQvDialog::kPathBox, searched.path()}};
    for (const auto& [id, text] : typed) {
        QLineEdit* edit = box(id).lineEdit();
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, QString::fromStdString(text));
        EXPECT_EQ(box(id).currentText().toStdString(), text) << id;
    }
    QTest::keyClick(box(CQvDialog::kPathBox).lineEdit(), Qt::Key_Return);

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front()->patternText(), "*.txt");
    EXPECT_EQ(requests.front()->searchText(), "needle");
    EXPECT_EQ(requests.front()->pathText(), searched.path());
    EXPECT_EQ(itemsOf(box(CQvDialog::kSearchTextBox)), (std::vector<std::string>{"needle", "needles"}));
}

TEST_F(SearchDialogTest, NineWindowsAtMostAndTheTenthSearchIsRefusedUntouched)
{
    open();
    for (int number = 1; number <= ResultRegistry::kMaxWindows; ++number)
        startSearch("*.txt", "s" + std::to_string(number), searched.path());
    ASSERT_EQ(dialog->registry().count(), 9);
    EXPECT_TRUE(scripted.questions().empty());

    startSearch("*.log", "tenth", searched.file("elsewhere"));
    EXPECT_EQ(messages(), std::vector<std::string>{"Only 9 Search Dialogs can be opened at one time !"});
    EXPECT_EQ(dialog->registry().count(), 9);
    EXPECT_EQ(box(CQvDialog::kSearchTextBox).findText(QStringLiteral("tenth")), -1);
    EXPECT_EQ(box(CQvDialog::kPatternBox).findText(QStringLiteral("*.log")), -1);

    // A closed window frees its place, and the later ones move down.
    delete dynamic_cast<FakeResultWindow*>(dialog->registry().windowAt(3));
    EXPECT_EQ(dialog->registry().count(), 8);
    EXPECT_EQ(dialog->registry().titleAt(3), " s4 | " + searched.path() + " | *.txt");
    startSearch("*.txt", "again", searched.path());
    EXPECT_EQ(dialog->registry().count(), 9);
}

TEST_F(SearchDialogTest, CtrlTabActivatesTheFirstResultsWindow)
{
    open();
    dialog->executeCommand(CQvDialog::kNextWindowCommand);  // none open: nothing happens

    startSearch("*.txt", "one", searched.path());
    startSearch("*.txt", "two", searched.path());
    auto* first = dynamic_cast<QWidget*>(dialog->registry().windowAt(1));
    first->hide();
    dialog->activateWindow();
    const QPoint place = first->pos();

    QTest::keyClick(&box(CQvDialog::kPatternBox), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->pos(), place);
    EXPECT_TRUE(QTest::qWaitForWindowActive(first, 1000));
}

TEST_F(SearchDialogTest, CloseStoresTheStateAndClosesEveryWindowInOrder)
{
    fixture.config->setSaveCount(2);
    fixture.config->appendHistory(HistorySearchTexts, "old1");
    fixture.config->appendHistory(HistorySearchTexts, "old2");
    open();
    dialog->move(120, 80);
    startSearch("*.txt", "first", searched.path());
    startSearch("*.txt", "second", searched.path());
    log.clear();

    type(CQvDialog::kSearchTextBox, "typed only");
    button(CQvDialog::kSubdirectoriesBox).setChecked(false);
    button(CQvDialog::kCaseSensitiveBox).setChecked(true);
    QTest::mouseClick(&button(kIdCancel), Qt::LeftButton);

    EXPECT_EQ(log, (std::vector<std::string>{"stopped first", "destroyed first", "stopped second",
                                             "destroyed second"}));
    const CQvConfig& config = *fixture.config;
    std::vector<std::string> texts;
    for (int index = 1; index <= config.historyCount(HistorySearchTexts); ++index)
        texts.push_back(*config.historyEntry(HistorySearchTexts, index));
    EXPECT_EQ(texts, (std::vector<std::string>{"typed only", "second", "first"})) << "no trimming at close";
    EXPECT_EQ(config.historyCount(HistoryFileNames), 1);
    EXPECT_EQ(config.includeSubdirectories(), 0);
    EXPECT_EQ(config.caseSensitive(), 1);
    EXPECT_EQ(config.searchDialogRect().left, 120);
    EXPECT_EQ(config.searchDialogRect().top, 80);

    processEvents();
    EXPECT_TRUE(dialog.isNull()) << "the dialog deletes itself";
}

TEST_F(SearchDialogTest, EscapeClosesOnlyWhileNoResultsWindowIsOpen)
{
    open();
    startSearch("*.txt", "kept", searched.path());
    ASSERT_EQ(dialog->registry().count(), 1);
    log.clear();
    QTest::keyClick(&box(CQvDialog::kSearchTextBox), Qt::Key_Escape);
    processEvents();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->registry().count(), 1);
    EXPECT_TRUE(log.empty()) << "the results window was neither stopped nor closed";

    // Once the last results window is gone, Esc closes as before.
    dialog->registry().windowAt(1)->closeResultWindow();
    processEvents();
    ASSERT_EQ(dialog->registry().count(), 0);
    QTest::keyClick(&box(CQvDialog::kSearchTextBox), Qt::Key_Escape);
    processEvents();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(SearchDialogTest, FirstStartPlacesTheDialogTopRightAndTheResultsBelowIt)
{
    open();
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = dialog->frameGeometry();
    EXPECT_EQ(frame.right(), workArea.right());
    EXPECT_EQ(frame.top(), workArea.top());

    const ScreenRect results = fixture.config->resultWindowRect();
    EXPECT_EQ(results, (ScreenRect{workArea.left(), frame.bottom() + 2, workArea.left() + workArea.width(),
                                   workArea.top() + workArea.height()}));
    EXPECT_EQ(fixture.config->verticalSplitter(), (results.right - results.left) / 3);
    EXPECT_EQ(fixture.config->horizontalSplitter(), (results.bottom - results.top) / 3);
}

TEST_F(SearchDialogTest, ReadSettingsPlaceTheDialogAtTheStoredCorner)
{
    const ScreenRect results = fixture.config->resultWindowRect();
    fixture.config->readConfigurationBytes("QVCONFIG\r\nMainWnd=30,40,50,60\r\n", {0, 0, 1024, 768});
    open();
    EXPECT_EQ(dialog->pos(), QPoint(30, 40));
    EXPECT_EQ(dialog->size(), DialogUnits(dialog->font()).toPixels(0, 0, 320, 92).size());
    EXPECT_EQ(fixture.config->resultWindowRect(), results);
}

TEST_F(SearchDialogTest, AStoredPositionOffTheScreenBringsTheWholeDialogBack)
{
    // Stored on a larger screen, or at a smaller scale factor.
    fixture.config->readConfigurationBytes("QVCONFIG\r\nMainWnd=5000,3000,5600,3200\r\n", {0, 0, 6000, 4000});
    open();
    processEvents();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = dialog->frameGeometry();
    // Moved only as far as needed; a dialog wider or higher than the
    // screen shows its top-left corner.
    EXPECT_EQ(frame.right(), frame.width() <= area.width() ? area.right() : area.left() + frame.width() - 1);
    EXPECT_EQ(frame.bottom(), frame.height() <= area.height() ? area.bottom() : area.top() + frame.height() - 1);
}

TEST_F(SearchDialogTest, OptionsOpenOneSheetAtATimeAndEveryWindowTakesTheSettingsAfterOk)
{
    open();
    startSearch("*.txt", "one", searched.path());
    auto* window = dynamic_cast<FakeResultWindow*>(dialog->registry().windowAt(1));
    ASSERT_NE(window, nullptr);
    int sheets = 0;
    int nested = 0;
    const auto answerWith = [&](int button) {
        return whenModal<CPSOption>([&, button](CPSOption& sheet) {
            ++sheets;
            EXPECT_EQ(sheet.activeIndex(), CPSOption::GeneralPage);
            EXPECT_FALSE(fixture.config->optionsSheetAllowed());
            {
                // A second sheet would be modal over the first: end it, and
                // count it.
                const ModalWatch second = whenModal<CPSOption>([&](CPSOption& other) {
                    if (&other != &sheet) {
                        ++nested;
                        other.executeCommand(kIdCancel);
                    }
                });
                dialog->executeCommand(CQvDialog::kOptionsButton);
            }
            sheet.executeCommand(button);
        });
    };
    {
        const ModalWatch watch = answerWith(kIdCancel);
        dialog->executeCommand(CQvDialog::kOptionsButton);
    }
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(window->settingsApplied, 0) << "Cancel refreshes nothing";
    {
        // Alt+E is the Options button.
        const ModalWatch watch = answerWith(kIdOk);
        QTest::keyClick(dialog->control(CQvDialog::kPatternBox), Qt::Key_E, Qt::AltModifier);
    }
    EXPECT_EQ(sheets, 2);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(window->settingsApplied, 1);
    EXPECT_TRUE(fixture.config->optionsSheetAllowed());
}

TEST_F(SearchDialogTest, ANegativeSaveCountFromTheSheetKeepsTheTextsOfTheSearch)
{
    fixture.config->appendHistory(HistoryFileNames, "*.c");
    fixture.config->setSaveCount(-3);
    open();
    startSearch("*.txt", "first", searched.path());
    startSearch("*.txt", "second", searched.path());
    EXPECT_EQ(itemsOf(box(CQvDialog::kPatternBox)), (std::vector<std::string>{"*.txt"}));
    EXPECT_EQ(itemsOf(box(CQvDialog::kSearchTextBox)), (std::vector<std::string>{"second"}));
    EXPECT_EQ(box(CQvDialog::kSearchTextBox).currentText(), QStringLiteral("second"));
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(SearchDialogTest, BrowseReplacesThePathBoxOnlyWhenThePickerEndsWithOk)
{
    searched.makeDirectory("alpha");
    CurrentDirectoryGuard inside(searched.path());
    roots = {{searched.directory(), platform::DriveType::Fixed}};
    open();
    type(CQvDialog::kPathBox, "unchanged");

    const ModalWatch cancel = whenModal<CDlgDir>([](CDlgDir& picker) { picker.executeCommand(kIdCancel); });
    dialog->executeCommand(CQvDialog::kBrowseButton);
    EXPECT_EQ(box(CQvDialog::kPathBox).currentText().toStdString(), "unchanged");

    const ModalWatch choose = whenModal<CDlgDir>([](CDlgDir& picker) {
        picker.directoryList()->selectRow(1);
        picker.executeCommand(kIdOk);
    });
    dialog->executeCommand(CQvDialog::kBrowseButton);
    EXPECT_EQ(box(CQvDialog::kPathBox).currentText().toStdString(), searched.directory() + "alpha");
}

TEST_F(SearchDialogTest, ActivationAfterMinimizingRestoresTheSavedCaption)
{
    open();
    ResultHost& host = *dialog;
    EXPECT_FALSE(host.showStatusInCaption(QStringLiteral("/not/shown")));
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Quorliner V2.11");
    dialog->showMinimized();
    EXPECT_TRUE(host.showStatusInCaption(QStringLiteral("/searching/here")));
    EXPECT_EQ(dialog->windowTitle().toStdString(), "/searching/here");
    dialog->showNormal();
    processEvents();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Quorliner V2.11");
}

TEST_F(SearchDialogTest, AsTheResultsWindowsHostItSearchesAPathAndOffersItsHistories)
{
    fixture.config->appendHistory(HistoryFileNames, "*.c");
    fixture.config->appendHistory(HistoryDirectories, "/old/path");
    open();
    ResultHost& host = *dialog;
    EXPECT_EQ(&host.config(), fixture.config.get());
    EXPECT_EQ(host.hostWindow(), dialog.data());
    // Set to the whole computer: a search from a results window still goes
    // over its path.
    button(CQvDialog::kWholeComputerRadio).click();
    host.startPathSearch("one.c", "word", searched.path());

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front()->patternText(), "one.c");
    EXPECT_EQ(requests.front()->searchText(), "word");
    EXPECT_EQ(requests.front()->pathText(), searched.path());
    EXPECT_FALSE(requests.front()->wholeComputer());
    EXPECT_TRUE(button(CQvDialog::kSearchPathRadio).isChecked());
    EXPECT_EQ(&host.registry(), &dialog->registry());
    EXPECT_EQ(host.registry().count(), 1);
    // Newest first: the search just started heads both histories.
    EXPECT_EQ(host.historyEntries(ResultHost::History::Patterns), (std::vector<std::string>{"one.c", "*.c"}));
    EXPECT_EQ(host.historyEntries(ResultHost::History::Paths), (std::vector<std::string>{searched.path(), "/old/path"}));
}

} // namespace
} // namespace quorliner::testing
