/*
 * Runs one table of values and widths through both the padded and the trimmed formatter, which
 * must turn to stars for the same inputs.
 */
#include "common/NumberText.h"

#include <gtest/gtest.h>

namespace quorliner {
namespace {

TEST(NumberText, FieldsAlignRightAndOverflowAsStars)
{
    struct Case {
        std::int64_t value;
        int width;
        const char* field;
        const char* trimmed;
    };
    // A minus sign takes up a place: -7 fits in 3, but -1000 needs five characters and so fills
    // its width of 4 with stars.
    const Case cases[] = {
        {0, 10, "         0", "0"},
        {42, 5, "   42", "42"},
        {12345, 5, "12345", "12345"},
        {123456, 5, "*****", "*****"},
        {-7, 3, " -7", "-7"},
        {-1000, 4, "****", "****"},
        {4294967296LL, 10, "4294967296", "4294967296"},
        {99999999999LL, 10, "**********", "**********"},
        {3, 0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatNumberField(c.value, c.width), c.field) << c.value << " in " << c.width;
        EXPECT_EQ(formatNumberTrimmed(c.value, c.width), c.trimmed) << c.value << " in " << c.width;
    }
}

} // namespace
} // namespace quorliner
