#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorliner {

// The number in decimal, right-aligned in a field of `width` characters; a
// number that needs more room is written as `width` "*" characters, so a
// column never shows a cut number.
std::string formatNumberField(std::int64_t value, int width);

// The same field with its blanks trimmed: the plain decimal number, or the
// "*" run when it did not fit.
std::string formatNumberTrimmed(std::int64_t value, int width);

// A decimal integer as the C library reads one: leading white space, an
// optional sign, digits, whatever follows ignored; no digits give 0. Values
// beyond the range of int stick at its ends.
int parseDecimal(std::string_view text);

} // namespace quorliner
