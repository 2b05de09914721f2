#pragma once

// The size the three pages of the options sheet share, in dialog units, so
// that switching pages never resizes the sheet.

namespace quorliner {

inline constexpr int kOptionsPageWidth = 290;
inline constexpr int kOptionsPageHeight = 234;

} // namespace quorliner
