#pragma once

// The per-hit lines of the command-line search.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorliner {

struct SearchHit;

// The colours of the plain lines as the parameters of an SGR sequence
// ("01;31"): grep's unless GREP_COLORS says otherwise. An empty one leaves
// its piece uncoloured.
struct ColorScheme {
    std::string path = "35";       // magenta
    std::string number = "32";     // line and column, green
    std::string separator = "36";  // cyan
    std::string hit = "01;31";     // bold red
    bool eraseLine = true;         // "\33[K" after each sequence, so a background never runs on
};

// The scheme of grep's GREP_COLORS ("ms=01;32:fn=34:ne"; null for none): mt
// and ms colour the hit, fn the path, ln the line and column, se the
// separators, and ne leaves out the erasing. A capability whose value holds
// anything but digits and ";", and one this program shows nothing for, is
// passed over.
ColorScheme colorSchemeOf(const char* grepColors);

// How the plain lines look: coloured or not, and with a NUL after the path
// instead of ":" or the line end, for `xargs -0`.
struct PlainStyle {
    bool color = false;
    bool nullAfterPath = false;
    ColorScheme colors;
};

// "path:line:column:text\n", the column 1-based and counted in bytes from
// the start of the line (the text may begin later). The text is the line's
// raw bytes, as grep prints them; DOS text is converted from code page 850
// to UTF-8 first, so a terminal shows its umlauts.
void appendPlainHit(std::string& out, std::string_view path, const SearchHit& hit, bool dosText,
                    const PlainStyle& style = {});
// "path\n": a file listed without hits (empty search text), or a file with
// hits for -l.
void appendPlainFile(std::string& out, std::string_view path, const PlainStyle& style = {});
// "path:count\n" for -c.
void appendCount(std::string& out, std::string_view path, std::int64_t count, const PlainStyle& style = {});

// One JSON object and "\n". `dosText` says how the line text is decoded for
// "text"; raw bytes that "text" does not spell in UTF-8 follow as "bytes"
// (base64), so nothing is lost and the output stays valid JSON.
void appendJsonHit(std::string& out, std::string_view path, const SearchHit& hit, bool dosText);
void appendJsonFile(std::string& out, std::string_view path);

// `bytes` decoded (DOS text from code page 850, else UTF-8 with invalid
// bytes as Windows-1252 characters) as a quoted JSON string; `exact` tells
// whether the string's UTF-8 is `bytes` itself.
std::string jsonString(std::string_view bytes, bool dosText, bool& exact);

std::string base64(std::string_view bytes);

} // namespace quorliner
