#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorliner::platform {

// Lower-cases native text (UTF-8) in place: ASCII and every two-byte letter
// whose lower-case form has the same byte length. The byte count never
// changes and invalid sequences stay as they are.
void lowerNativeInPlace(char* data, std::size_t length);
std::string lowerNative(std::string_view text);

// Lower-cases Windows-1252 text in place: A-Z, À-Þ except ×, and Š Œ Ž Ÿ.
void lowerWin1252InPlace(char* data, std::size_t length);

// Converts DOS text (code page 850) to Windows-1252 in place, byte for byte;
// characters that 1252 lacks become their best-fitting ASCII character.
void oemToAnsiInPlace(char* data, std::size_t length);

// Lower-casing for a search: Windows-1252 rules for DOS text (which has been
// converted to 1252), native rules otherwise.
void lowerInPlace(char* data, std::size_t length, bool dosText);

// A displayed line: its characters as UTF-16 (ready for the window layer)
// and, for every byte column 0 … bytes.size(), the index of the character
// that byte belongs to (the last entry is the text's length), so hits,
// caret and selection given in byte columns land on the right characters.
struct DecodedLine {
    std::u16string text;
    std::vector<int> charOfByte;
};

// Decodes a line's raw bytes for display: DOS text is converted from code
// page 850 and shown as Windows-1252; native text is UTF-8 with bytes that
// are not valid UTF-8 shown as Windows-1252 characters.
DecodedLine decodeLine(std::string_view bytes, bool dosText);

// One shown character of a line's bytes, decoded as `decodeLine` decodes
// it: its code point and how many bytes it takes.
struct ShownChar {
    char32_t codePoint = 0;
    std::size_t length = 1;
};
ShownChar shownCharAt(std::string_view bytes, std::size_t at, bool dosText);

// Native text (UTF-8) as Windows-1252, for a search text typed in the
// dialog when files are searched as DOS text. A character that 1252 lacks
// cannot occur in converted text: its UTF-8 bytes are kept, so it matches
// only those bytes (a "?" in its place would be a wildcard that matches
// any character). Bytes that are not valid UTF-8 stay as they are (they
// stand for the 1252 character they are shown as).
std::string nativeToWin1252(std::string_view native);

// Windows-1252 text as native text (UTF-8).
std::string win1252ToNative(std::string_view text);

} // namespace quorliner::platform
