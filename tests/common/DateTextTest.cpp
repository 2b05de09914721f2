/*
 * Checks date and time text against fixed timestamps. The fixture pins the process time zone to
 * UTC before each test and puts the previous setting back afterwards, so the expected strings
 * don't depend on the machine.
 */
#include "common/DateText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace quorliner {
namespace {

class DateTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        m_hadTz = old != nullptr;
        // Copied before setenv runs, since that call may invalidate the pointer getenv returned.
        if (m_hadTz)
            m_oldTz = old;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

TEST_F(DateTextTest, BothFormatsWithLeadingZeros)
{
    const FileTime christmasEve = 914519100;  // 1998-12-24 17:05:00 UTC
    EXPECT_EQ(formatDateTime(christmasEve, DateFormatDayMonthYear), "24.12.1998,17:05");
    EXPECT_EQ(formatDateTime(christmasEve, DateFormatMonthDayYear), "12/24/1998,17:05");

    const FileTime early = 1109725260;  // 2005-03-02 01:01:00 UTC
    EXPECT_EQ(formatDateTime(early, 0), "02.03.2005,01:01");
    EXPECT_EQ(formatDateTime(early, 1), "03/02/2005,01:01");
    EXPECT_EQ(formatDateTime(early, 7), "02.03.2005,01:01");  // unknown format: the first one
}

TEST_F(DateTextTest, LocalTimeIsUsed)
{
    // POSIX counts offsets as positive west of Greenwich, so CET-1 is one hour ahead of UTC and
    // 17:05 becomes 18:05.
    setenv("TZ", "CET-1", 1);
    tzset();
    EXPECT_EQ(formatDateTime(914519100, 0), "24.12.1998,18:05");
}

} // namespace
} // namespace quorliner
