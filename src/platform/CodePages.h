#pragma once

// Character tables shared by the text-coding functions; internal to the
// platform library.

#include <array>
#include <cstdint>

namespace quorliner::platform::codepages {

// Code page 850 byte → Windows-1252 byte for the upper half (index = byte -
// 0x80); the lower half is ASCII in both.
extern const std::array<unsigned char, 128> kOem850ToWin1252High;

// The Unicode character of a Windows-1252 byte. The five bytes that 1252
// leaves undefined keep their own value (U+0081 …), so every byte shows as
// some character and decoding never loses a byte.
char16_t win1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a Unicode character, or -1 when 1252 lacks it.
int unicodeToWin1252(char32_t character);

// Lower case of a code point below U+0800 whose lower case is also below
// U+0800 (so its UTF-8 form keeps its length); any other code point comes
// back unchanged.
char16_t lowerTwoByte(char16_t codePoint);

} // namespace quorliner::platform::codepages
