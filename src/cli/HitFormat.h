#pragma once

// The per-hit lines of the command-line search.

#include <string>
#include <string_view>

namespace quorliner {

class FoundFile;
struct SearchHit;

// "path:line:column:text\n", the column 1-based and counted in bytes from
// the start of the line (the text may begin later). The text is the line's
// raw bytes, as grep prints them; DOS text is converted
// from code page 850 to UTF-8 first, so a terminal shows its umlauts.
void appendPlainHit(std::string& out, const FoundFile& file, const SearchHit& hit, bool dosText);
// "path\n": a file listed without hits (empty search text).
void appendPlainFile(std::string& out, const FoundFile& file);

// One JSON object and "\n". `dosText` says how the line text is decoded for
// "text"; raw bytes that "text" does not spell in UTF-8 follow as "bytes"
// (base64), so nothing is lost and the output stays valid JSON.
void appendJsonHit(std::string& out, const FoundFile& file, const SearchHit& hit, bool dosText);
void appendJsonFile(std::string& out, const FoundFile& file);

// `bytes` decoded (DOS text from code page 850, else UTF-8 with invalid
// bytes as Windows-1252 characters) as a quoted JSON string; `exact` tells
// whether the string's UTF-8 is `bytes` itself.
std::string jsonString(std::string_view bytes, bool dosText, bool& exact);

std::string base64(std::string_view bytes);

} // namespace quorliner
