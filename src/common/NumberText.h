#pragma once

#include <cstdint>
#include <string>

namespace quorliner {

// The number in decimal, right-aligned in a field of `width` characters; a
// number that needs more room is written as `width` "*" characters, so a
// column never shows a cut number.
std::string formatNumberField(std::int64_t value, int width);

// The same field with its blanks trimmed: the plain decimal number, or the
// "*" run when it did not fit.
std::string formatNumberTrimmed(std::int64_t value, int width);

} // namespace quorliner
