#include "common/DateText.h"

#include <cstdio>
#include <ctime>

namespace quorliner {

std::string formatDateTime(FileTime time, int dateFormat)
{
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return {};

    // 24 bytes hold every year up to 9999 with room to spare; later years
    // are written in full rather than cut.
    char text[64];
    const int year = local.tm_year + 1900;
    if (dateFormat == DateFormatMonthDayYear) {
        std::snprintf(text, sizeof text, "%02d/%02d/%04d,%02d:%02d", local.tm_mon + 1, local.tm_mday,
                      year, local.tm_hour, local.tm_min);
    } else {
        std::snprintf(text, sizeof text, "%02d.%02d.%04d,%02d:%02d", local.tm_mday, local.tm_mon + 1,
                      year, local.tm_hour, local.tm_min);
    }
    return text;
}

} // namespace quorliner
