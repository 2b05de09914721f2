#pragma once

#include <cstdint>
#include <string>

namespace quorliner {

// Seconds since the epoch, as file times come from the system.
using FileTime = std::int64_t;

enum DateFormat : int {
    DateFormatDayMonthYear = 0,  // 24.12.1998,17:05
    DateFormatMonthDayYear = 1,  // 12/24/1998,17:05
};

// A file time as the file list shows it, in local time. Any format other
// than 1 is taken as 0, so a hand-edited setting still gives a date.
std::string formatDateTime(FileTime time, int dateFormat);

} // namespace quorliner
