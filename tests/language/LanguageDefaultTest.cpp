#include "language/LanguageTable.h"

#include <gtest/gtest.h>

#include <string>

namespace quorliner {
namespace {

// A program of its own, so that no other test has chosen a language before
// these lookups run.
TEST(LanguageDefaultTest, LookupsBeforeInitLanguageUseTheEnglishMainTable)
{
    EXPECT_EQ(CurrentLanguage(), LanguageEnglish);
    const char* text = LookupText(1136, 1231);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), "Only 9 Search Dialogs can be opened at one time !");
    EXPECT_EQ(LookupText(1156, 1138), nullptr) << "the set-up table is not the default";

    int item = 0;
    int cursor = 0;
    text = NextGroupText(139, item, cursor);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), "Directory:");
    EXPECT_EQ(item, 204);
}

} // namespace
} // namespace quorliner
