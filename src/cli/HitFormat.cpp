#include "cli/HitFormat.h"

#include <algorithm>
#include <charconv>

#include "platform/TextCoding.h"
#include "search/SearchHit.h"


namespace quorliner {

namespace {

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendEscaped(std::string& out, char32_t c)
{
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    if (c < 0x20 || c == 0x7F) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        return;
    }
    appendUtf8(out, c);
}

// The field `"name":"text"` of raw bytes, followed by `"bytesName":"…"`
// when the text does not spell the bytes.
void appendTextField(std::string& out, std::string_view name, std::string_view bytesName,
                     std::string_view bytes, bool dosText)
{
    bool exact = true;
    out += '"';
    out += name;
    out += "\":";
    out += jsonString(bytes, dosText, exact);
    if (exact)
        return;
    out += ",\"";
    out += bytesName;
    out += "\":\"";
    out += base64(bytes);
    out += '"';
}

void appendNumberField(std::string& out, std::string_view name, std::int64_t value)
{
    out += ",\"";
    out += name;
    out += "\":";
    out += std::to_string(value);
}

// A coloured piece as grep writes it: the colour, then the reset, each
// followed by an erase to the line's end unless the scheme leaves it out.
void startColor(std::string& out, std::string_view color, const ColorScheme& colors)
{
    out += "\33[";
    out += color;
    out += colors.eraseLine ? "m\33[K" : "m";
}

void endColor(std::string& out, const ColorScheme& colors)
{
    out += colors.eraseLine ? "\33[m\33[K" : "\33[m";
}

void appendColored(std::string& out, std::string_view text, const std::string& color, const PlainStyle& style)
{
    if (!style.color || color.empty()) {
        out += text;
        return;
    }
    startColor(out, color, style.colors);
    out += text;
    endColor(out, style.colors);
}

void appendSeparator(std::string& out, const PlainStyle& style)
{
    appendColored(out, ":", style.colors.separator, style);
}

// The path and what follows it: ":" or, with --null, a NUL.
void appendPath(std::string& out, std::string_view path, const PlainStyle& style)
{
    appendColored(out, path, style.colors.path, style);
    if (style.nullAfterPath)
        out += '\0';
    else
        appendSeparator(out, style);
}

void appendLineText(std::string& out, std::string_view bytes, bool dosText)
{
    if (!dosText) {
        out += bytes;
        return;
    }
    std::string ansi(bytes);
    platform::oemToAnsiInPlace(ansi.data(), ansi.size());
    out += platform::win1252ToNative(ansi);
}

} // namespace

ColorScheme colorSchemeOf(const char* grepColors)
{
    ColorScheme colors;
    std::string_view rest = grepColors != nullptr ? grepColors : "";
    while (!rest.empty()) {
        const std::size_t end = rest.find(':');
        const std::string_view capability = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (capability == "ne") {
            colors.eraseLine = false;
            continue;
        }
        const std::size_t equals = capability.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = capability.substr(0, equals);
        const std::string_view value = capability.substr(equals + 1);
        if (value.find_first_not_of("0123456789;") != std::string_view::npos)
            continue;
        if (name == "mt" || name == "ms")
            colors.hit = value;
        else if (name == "fn")
            colors.path = value;
        else if (name == "ln")
            colors.number = value;
        else if (name == "se")
            colors.separator = value;
    }
    return colors;
}

std::string jsonString(std::string_view bytes, bool dosText, bool& exact)
{
    const platform::DecodedLine decoded = platform::decodeLine(bytes, dosText);
    std::string out;
    out.reserve(bytes.size() + 2);
    out += '"';
    std::string spelled;  // the UTF-8 of the decoded text, to compare with the bytes
    spelled.reserve(bytes.size());
    const std::u16string& text = decoded.text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        if (pair) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        appendEscaped(out, c);
        appendUtf8(spelled, c);
    }
    out += '"';
    exact = spelled == bytes;
    return out;
}

std::string base64(std::string_view bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16 |
                                    static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                    static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[group >> 18];
        out += kDigits[(group >> 12) & 63];
        out += kDigits[(group >> 6) & 63];
        out += kDigits[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[group >> 18];
        out += kDigits[(group >> 12) & 63];
        out += rest == 2 ? kDigits[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

void appendPlainHit(std::string& out, std::string_view path, const SearchHit& hit, bool dosText,
                    const PlainStyle& style)
{
    // Every hit of a file with millions of them comes through here.
    char numbers[48];
    char* end = std::to_chars(numbers, numbers + sizeof numbers, hit.line).ptr;
    const auto lineDigits = static_cast<std::size_t>(end - numbers);
    end = std::to_chars(end, numbers + sizeof numbers, hit.lineColumn + 1).ptr;
    const std::string_view line(numbers, lineDigits);
    const std::string_view column(numbers + lineDigits, static_cast<std::size_t>(end - numbers) - lineDigits);
    if (!style.color && !dosText) {
        const std::string_view text = hit.lineText;
        const std::size_t at = out.size();
        out.resize(at + path.size() + line.size() + column.size() + text.size() + 4);
        char* into = out.data() + at;
        const auto put = [&into](std::string_view piece, char after) {
            into = std::copy(piece.begin(), piece.end(), into);
            *into++ = after;
        };
        put(path, style.nullAfterPath ? '\0' : ':');
        put(line, ':');
        put(column, ':');
        put(text, '\n');
        return;
    }
    appendPath(out, path, style);
    appendColored(out, line, style.colors.number, style);
    appendSeparator(out, style);
    appendColored(out, column, style.colors.number, style);
    appendSeparator(out, style);
    const std::string_view text = hit.lineText;
    const bool marked = style.color && !style.colors.hit.empty() && hit.startColumn >= 0 &&
                        hit.startColumn <= hit.endColumn && static_cast<std::size_t>(hit.endColumn) <= text.size();
    if (!marked) {
        appendLineText(out, text, dosText);
    } else {
        const auto start = static_cast<std::size_t>(hit.startColumn);
        const auto end = static_cast<std::size_t>(hit.endColumn);
        appendLineText(out, text.substr(0, start), dosText);
        startColor(out, style.colors.hit, style.colors);
        appendLineText(out, text.substr(start, end - start), dosText);
        endColor(out, style.colors);
        appendLineText(out, text.substr(end), dosText);
    }
    out += '\n';
}

void appendPlainFile(std::string& out, std::string_view path, const PlainStyle& style)
{
    appendColored(out, path, style.colors.path, style);
    out += style.nullAfterPath ? '\0' : '\n';
}

void appendCount(std::string& out, std::string_view path, std::int64_t count, const PlainStyle& style)
{
    appendPath(out, path, style);
    out += std::to_string(count);
    out += '\n';
}

void appendJsonHit(std::string& out, std::string_view path, const SearchHit& hit, bool dosText)
{
    out += '{';
    appendTextField(out, "path", "path_bytes", path, false);
    appendNumberField(out, "line", hit.line);
    appendNumberField(out, "start", hit.startColumn);
    appendNumberField(out, "end", hit.endColumn);
    appendNumberField(out, "offset", hit.offset);
    appendNumberField(out, "column", hit.lineColumn);
    out += ',';
    appendTextField(out, "text", "bytes", hit.lineText, dosText);
    out += "}\n";
}

void appendJsonFile(std::string& out, std::string_view path)
{
    out += '{';
    appendTextField(out, "path", "path_bytes", path, false);
    out += "}\n";
}

} // namespace quorliner
