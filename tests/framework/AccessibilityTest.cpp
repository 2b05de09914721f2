#include "framework/Accessibility.h"
#include "framework/LanguageDialogs.h"
#include "language/LanguageTable.h"

#include "support/AccessibleTree.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quorliner::testing {
namespace {

constexpr int kGroup = 910;
constexpr int kNameLabel = 211;
constexpr int kNameBox = 105;
constexpr int kPathRadio = 113;
constexpr int kPathBox = 107;
constexpr int kOtherRadio = 111;
constexpr int kBox = 110;
constexpr int kPlainLabel = 212;
constexpr int kPlainBox = 106;
constexpr int kOk = 116;

const LanguageTable kTexts[] = {
    {kGroup, kNameLabel, "&Name", "&Name"},
    {kGroup, kPathRadio, "Such&pfad", "Search&path"},
    {kGroup, kOtherRadio, "&Anderes", "&Other"},
    {kGroup, kBox, "auch &Unterverzeichnisse", "Incl&uding Subdirectories"},
    {kGroup, kPlainLabel, "Suchtext", "Searchpattern"},
    {kGroup, kOk, "&Suche beginnen", "&Start Search"},
};

const DialogTemplate& testTemplate()
{
    static const DialogTemplate dialog = [] {
        using K = ControlKind;
        DialogTemplate made{kGroup, 320, 92, "Helv", 8, "Probe",
                            {
                                {kNameLabel, K::Label, 2, 4, 51, 8},
                                {kNameBox, K::ComboBox, 53, 2, 265, 79},
                                {kPlainLabel, K::Label, 2, 20, 45, 8},
                                {kPlainBox, K::DropDownList, 53, 18, 265, 83},
                                {kPathRadio, K::RadioButton, 2, 36, 48, 10},
                                {kPathBox, K::ComboBox, 53, 34, 265, 64},
                                {kOtherRadio, K::RadioButton, 2, 50, 106, 11},
                                {kBox, K::CheckBox, 3, 63, 137, 10},
                                {kOk, K::DefaultPushButton, 3, 77, 59, 14},
                            }};
        made.labels = {{kNameLabel, kNameBox}, {kPlainLabel, kPlainBox}, {kPathRadio, kPathBox}};
        return made;
    }();
    return dialog;
}

// Counts the runs of the rules of its check box and radios, with the state
// each run saw.
class RuleDialog final : public CDlgLanguage {
public:
    RuleDialog() : CDlgLanguage(&testTemplate(), nullptr)
    {
        // Alt+O is the accelerator of the other radio; Alt+U is left to the
        // box's own marked letter, Alt+N to the label's.
        setAccelerators({Accelerator::keyCode(Qt::Key_O, Qt::AltModifier, kOtherRadio),
                         Accelerator::keyCode(Qt::Key_K, Qt::ControlModifier, kOk)});
    }

    std::vector<std::string> runs;

protected:
    const DispatchTable* dispatchTable() const override
    {
        static const auto table = CommandMap<RuleDialog>()
                                      .command(kBox, &RuleDialog::OnBox)
                                      .command(kPathRadio, &RuleDialog::OnPath)
                                      .command(kOtherRadio, &RuleDialog::OnOther)
                                      .command(kOk, &RuleDialog::OnOk);
        return &table;
    }

private:
    bool checked(int id) const { return control<QAbstractButton>(id)->isChecked(); }
    void OnBox() { runs.push_back(checked(kBox) ? "box on" : "box off"); }
    void OnPath() { runs.push_back(checked(kPathRadio) ? "path" : "path unchecked"); }
    void OnOther() { runs.push_back(checked(kOtherRadio) ? "other" : "other unchecked"); }
    void OnOk() { runs.push_back("ok"); }
};

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguage(1, static_cast<int>(std::size(kTexts)), kTexts, LanguageEnglish);
        dialog = std::make_unique<RuleDialog>();
        dialog->createWindow();
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), 5000));
        dialog->runs.clear();
    }
    void TearDown() override
    {
        dialog.reset();
        InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
    }

    QAbstractButton* button(int id) const { return dialog->control<QAbstractButton>(id); }
    // The mark of a box or radio, wherever its text ends.
    void clickMark(int id) const
    {
        QAbstractButton* target = button(id);
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->height() / 2, target->height() / 2));
    }
    std::vector<std::string> takeRuns()
    {
        std::vector<std::string> taken;
        taken.swap(dialog->runs);
        return taken;
    }

    std::unique_ptr<RuleDialog> dialog;
};

using Runs = std::vector<std::string>;

TEST_F(AccessibilityTest, ABoxRuleRunsOncePerChangeWhateverMadeIt)
{
    button(kBox)->setChecked(false);
    takeRuns();
    clickMark(kBox);
    EXPECT_EQ(takeRuns(), Runs{"box on"}) << "the mouse";
    button(kBox)->setFocus();
    QTest::keyClick(button(kBox), Qt::Key_Space);
    EXPECT_EQ(takeRuns(), Runs{"box off"}) << "the space key";
    QTest::keyClick(dialog->control(kNameBox), Qt::Key_U, Qt::AltModifier);
    QTest::qWait(300); // a marked letter clicks as a press does, a moment later
    EXPECT_EQ(takeRuns(), Runs{"box on"}) << "its marked letter";
    actAccessibly(button(kBox), QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(takeRuns(), Runs{"box off"}) << "an assistive tool's toggle";
    actAccessibly(button(kBox), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(takeRuns(), Runs{"box on"}) << "an assistive tool's press";
    button(kBox)->setChecked(false);
    EXPECT_EQ(takeRuns(), Runs{"box off"}) << "code";
    dialog->executeCommand(kBox);
    EXPECT_EQ(takeRuns(), Runs{"box on"}) << "its command";
    button(kBox)->setChecked(true);
    EXPECT_EQ(takeRuns(), Runs{}) << "no change, no rule";

    button(kBox)->setEnabled(false);
    dialog->executeCommand(kBox);
    EXPECT_TRUE(button(kBox)->isChecked()) << "a disabled box ignores its command as it ignores the mouse";
    EXPECT_EQ(takeRuns(), Runs{});
}

TEST_F(AccessibilityTest, ARadioRuleRunsOnceWhenItBecomesCheckedOnly)
{
    button(kPathRadio)->setChecked(true);
    takeRuns();
    clickMark(kOtherRadio);
    EXPECT_EQ(takeRuns(), Runs{"other"}) << "the mouse; the radio unchecked with it runs nothing";
    clickMark(kOtherRadio);
    EXPECT_EQ(takeRuns(), Runs{}) << "a click on the checked radio changes nothing";
    button(kOtherRadio)->setFocus();
    QTest::keyClick(button(kOtherRadio), Qt::Key_Up);
    EXPECT_EQ(takeRuns(), Runs{"path"}) << "an arrow key";
    QTest::keyClick(dialog->control(kNameBox), Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(takeRuns(), Runs{"other"}) << "the accelerator";
    actAccessibly(button(kPathRadio), QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(takeRuns(), Runs{"path"}) << "an assistive tool's toggle";
    actAccessibly(button(kOtherRadio), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(takeRuns(), Runs{"other"}) << "an assistive tool's press";
    button(kPathRadio)->setChecked(true);
    EXPECT_EQ(takeRuns(), Runs{"path"}) << "code";
    dialog->executeCommand(kOtherRadio);
    EXPECT_EQ(takeRuns(), Runs{"other"}) << "its command";
}

TEST_F(AccessibilityTest, LabelsNameTheirControlsInTheCurrentLanguage)
{
    EXPECT_EQ(accessibleName(dialog->control(kNameBox)), "Name");
    EXPECT_EQ(accessibleName(dialog->control(kPlainBox)), "Searchpattern");
    EXPECT_EQ(accessibleName(dialog->control(kPathBox)), "Searchpath");
    // A box is read by what it is for; what it holds is its value.
    auto* names = dialog->control<QComboBox>(kNameBox);
    names->setEditText(QStringLiteral("*.txt"));
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(names);
    EXPECT_EQ(box->text(QAccessible::Name), "Name");
    EXPECT_EQ(box->text(QAccessible::Value), "*.txt");
    EXPECT_EQ(box->role(), QAccessible::ComboBox);
    EXPECT_TRUE(box->state().editable);
    EXPECT_EQ(accessibleName(names->lineEdit()), "Name") << "the edit typed in";
    EXPECT_EQ(unnamedFocusableControls(dialog.get()), std::vector<std::string>{});

    // The other language, applied again, renames.
    InitLanguage(1, static_cast<int>(std::size(kTexts)), kTexts, LanguageGerman);
    dialog->ApplyLanguageTexts();
    EXPECT_EQ(accessibleName(dialog->control(kPlainBox)), "Suchtext");
    EXPECT_EQ(accessibleName(dialog->control(kPathBox)), "Suchpfad");
}

TEST_F(AccessibilityTest, ALabelsMarkedLetterFocusesItsBoxUnlessAnAcceleratorHasTheKey)
{
    EXPECT_EQ(dialog->control<QLabel>(kNameLabel)->text(), "&Name") << "a buddy's label keeps its mark";
    button(kOk)->setFocus();
    QTest::keyClick(button(kOk), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->control(kNameBox));
    // The accelerator table wins over a control's own letter.
    QTest::keyClick(dialog->control(kNameBox), Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(button(kOtherRadio)->isChecked());
}

TEST_F(AccessibilityTest, TheKeyOfADisabledButtonDoesNothingAsAClickDoesNothing)
{
    QTest::keyClick(dialog->control(kNameBox), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(takeRuns(), Runs{"ok"});
    button(kOk)->setEnabled(false);
    QTest::keyClick(dialog->control(kNameBox), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(takeRuns(), Runs{});
    EXPECT_EQ(dialog->control<QComboBox>(kNameBox)->currentText(), "") << "the key is not typed either";
}

TEST_F(AccessibilityTest, TheWalkFindsAFocusableControlWithoutAName)
{
    auto* unnamed = new QComboBox(dialog.get());
    unnamed->setObjectName(QStringLiteral("unlabelled"));
    unnamed->setEditable(true);
    unnamed->setEditText(QStringLiteral("a text is no name"));
    unnamed->show();
    const std::vector<std::string> found = unnamedFocusableControls(dialog.get());
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found.front().find("unlabelled"), std::string::npos) << found.front();
}

TEST(TabOrderNames, AControlLaidOutInCodeIsNamedByTheTextBeforeItAndRenamedWithIt)
{
    QWidget window;
    auto* radio = new QRadioButton(QStringLiteral("&Printer"), &window);
    auto* printer = new QLineEdit(&window);
    printer->setReadOnly(true);
    auto* label = new QLabel(QStringLiteral("Size"), &window);
    auto* named = new QLineEdit(&window);
    named->setAccessibleName(QStringLiteral("Given"));
    auto* buddied = new QComboBox(&window);
    auto* buddy = new QLabel(QStringLiteral("Buddy"), &window);
    buddy->setBuddy(buddied);
    auto* plain = new QLineEdit(&window);
    nameByTabOrder(&window);
    EXPECT_EQ(accessibleName(printer), "Printer");
    EXPECT_EQ(accessibleName(named), "Given") << "a name given stays";
    EXPECT_EQ(accessibleName(buddied), "Buddy") << "so does a buddy's";
    EXPECT_EQ(accessibleName(plain), "Buddy") << "the nearest text before it";
    radio->setText(QStringLiteral("&Drucker"));
    label->setText(QStringLiteral("Größe"));
    nameByTabOrder(&window);
    EXPECT_EQ(accessibleName(printer), "Drucker");
}

TEST(ToolTipNames, AnIconButtonIsNamedByItsToolTipOrItsFallback)
{
    QWidget window;
    auto* button = new QPushButton(&window);
    nameByToolTip(button, QStringLiteral("Window 3"));
    EXPECT_EQ(accessibleName(button), "Window 3");
    button->setToolTip(QStringLiteral("&Save the list"));
    EXPECT_EQ(accessibleName(button), "Save the list");
    button->setToolTip(QStringLiteral("word | /src | *.c"));
    EXPECT_EQ(accessibleName(button), "word | /src | *.c");
    nameByToolTip(button, QStringLiteral("Window 2"));
    button->setToolTip(QString());
    EXPECT_EQ(accessibleName(button), "Window 2");
}

TEST(SpokenTexts, MarksAndLineBreaksAreNotRead)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Se&arch whole Computer", "Search whole Computer"},
        {"Save && Print", "Save & Print"},
        {"Line one\r\nline two\n", "Line one line two"},
        {"&", "&"},
        {"", ""},
    };
    for (const auto& [text, spoken] : cases)
        EXPECT_EQ(spokenText(QString::fromUtf8(text)), QString::fromUtf8(spoken)) << text;
}

} // namespace
} // namespace quorliner::testing
