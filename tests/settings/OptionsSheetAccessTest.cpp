// The options sheet as a screen reader reads it: every control of every
// page named, in the language of the run.

#include "results/ResultTestSupport.h"

#include "framework/Accessibility.h"
#include "framework/Controls.h"
#include "settings/DlgOption.h"
#include "settings/OptionsSheet.h"
#include "settings/PPColor.h"
#include "support/AccessibleTree.h"

#include <QTest>

namespace quorliner::testing {
namespace {

class OptionsSheetAccessTest : public ResultWindowFixture {
protected:
    // The controls are read by the text of `namer`, as it shows.
    static void expectNamedBy(QWidget* page, int namer, std::initializer_list<int> named)
    {
        const QString name = spokenText(controlText(findControl(page, namer)));
        EXPECT_FALSE(name.isEmpty()) << namer;
        for (const int id : named)
            EXPECT_EQ(accessibleName(findControl(page, id)), name) << id;
    }
};

TEST_F(OptionsSheetAccessTest, EveryControlOfEveryPageIsNamedInTheRunsLanguage)
{
    for (const int language : {LanguageEnglish, LanguageGerman}) {
        SCOPED_TRACE(language);
        makeHost(language);
        for (const int page : {CPSOption::GeneralPage, CPSOption::ColorsPage, CPSOption::FontsPage}) {
            SCOPED_TRACE(page);
            CPSOption sheet(host(), nullptr, page, 0);
            sheet.createWindow();
            sheet.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, 5000));
            EXPECT_EQ(unnamedFocusableControls(&sheet), std::vector<std::string>{});
            if (page == CPSOption::GeneralPage)
                expectNamedBy(&sheet.generalPage(), CDlgOption::kSaveCountLabel, {CDlgOption::kSaveCountEdit});
            if (page == CPSOption::ColorsPage) {
                expectNamedBy(&sheet.colorsPage(), CPPColor::kRedLabel, {CPPColor::kRedBar, CPPColor::kRedEdit});
                expectNamedBy(&sheet.colorsPage(), CPPColor::kAssignGroup, {CPPColor::kRoleList});
            }
        }
    }
}

} // namespace
} // namespace quorliner::testing
