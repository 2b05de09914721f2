// The output dialog as assistive technology meets it: every control named
// in the language of the run, and the output radios' rules run once
// however a radio is chosen.

#include "output/DlgPrint.h"

#include "framework/Accessibility.h"
#include "framework/Controls.h"
#include "framework/Fonts.h"
#include "framework/ScriptedDialogs.h"
#include "language/LanguageTable.h"
#include "support/AccessibleTree.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorliner::testing {
namespace {

const FontDescription kListFont{.faceName = "DejaVu Sans", .height = 14};

class DlgPrintAccessTest : public ::testing::Test {
protected:
    void TearDown() override { InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish); }

    std::unique_ptr<CDlgPrint> open(int language, bool toPrinter)
    {
        InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, language);
        auto dialog = std::make_unique<CDlgPrint>(nullptr, kListFont, toPrinter);
        dialog->createWindow();
        dialog->show();
        return dialog;
    }

    ScriptedDialogs m_scripted;
    ScopedDialogs m_installed{m_scripted};
};

TEST_F(DlgPrintAccessTest, EveryControlIsNamedInTheLanguageOfTheRun)
{
    for (const int language : {LanguageEnglish, LanguageGerman}) {
        SCOPED_TRACE(language);
        const auto dialog = open(language, true);
        EXPECT_EQ(unnamedFocusableControls(dialog.get()), std::vector<std::string>{});
        // A name box is read with the radio that chooses it, not the frame.
        EXPECT_EQ(accessibleName(dialog->control(CDlgPrint::kPrinterName)),
                  accessibleName(dialog->control(CDlgPrint::kPrinterRadio)));
        EXPECT_EQ(accessibleName(dialog->control(CDlgPrint::kFileName)),
                  accessibleName(dialog->control(CDlgPrint::kFileRadio)));
    }
}

TEST_F(DlgPrintAccessTest, TheOutputRuleRunsOnceHoweverARadioIsChosen)
{
    const auto dialog = open(LanguageEnglish, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), 5000));
    const int printerOnly[] = {CDlgPrint::kChangePrinter, CDlgPrint::kPrinterName, CDlgPrint::kChangeFont};
    const int fileOnly[] = {CDlgPrint::kChangeFile, CDlgPrint::kFileName};
    EnableCounter changes;
    for (const int id : printerOnly)
        changes.watch(dialog->control(id));
    for (const int id : fileOnly)
        changes.watch(dialog->control(id));
    const auto radio = [&dialog](int id) { return dialog->control<QAbstractButton>(id); };
    struct Way {
        const char* name;
        std::function<void(QAbstractButton*)> choose;
    };
    const Way ways[] = {
        {"accessible toggle", [](QAbstractButton* r) { actAccessibly(r, QAccessibleActionInterface::toggleAction()); }},
        {"accessible press", [](QAbstractButton* r) { actAccessibly(r, QAccessibleActionInterface::pressAction()); }},
        {"code", [](QAbstractButton* r) { r->setChecked(true); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        for (const bool toPrinter : {false, true}) {
            changes.reset();
            way.choose(radio(toPrinter ? CDlgPrint::kPrinterRadio : CDlgPrint::kFileRadio));
            for (const int id : printerOnly) {
                EXPECT_EQ(dialog->control(id)->isEnabled(), toPrinter) << id;
                EXPECT_EQ(changes.count(dialog->control(id)), 1) << id;
            }
            for (const int id : fileOnly) {
                EXPECT_EQ(dialog->control(id)->isEnabled(), !toPrinter) << id;
                EXPECT_EQ(changes.count(dialog->control(id)), 1) << id;
            }
        }
    }
}

} // namespace
} // namespace quorliner::testing
