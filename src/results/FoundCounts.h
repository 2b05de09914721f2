#pragma once

// What a search found, as the status shows it after the search's own text:
// " — 312 files, 8,672 hits", in the language of the run with its digit
// grouping.

#include <QString>

#include <cstdint>

namespace quorliner {

QString foundCountsText(std::int64_t files, std::int64_t hits);

} // namespace quorliner
