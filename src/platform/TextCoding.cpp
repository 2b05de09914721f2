#include "platform/TextCoding.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/CodePages.h"

namespace quorliner::platform {

namespace {

using codepages::win1252ToUnicode;

constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x80 * kEachByte;

// Lower-cases eight ASCII bytes at once. For a byte b < 0x80, adding
// 0x80 - 'A' sets its high bit exactly when b >= 'A', and adding
// 0x80 - ('Z' + 1) exactly when b > 'Z'; neither sum carries into the next
// byte, so the two high bits mark the capitals, and 0x80 >> 2 is the 0x20
// that separates a capital from its small letter.
inline std::uint64_t lowerAsciiWord(std::uint64_t word)
{
    const std::uint64_t atLeastA = word + (0x80 - 'A') * kEachByte;
    const std::uint64_t aboveZ = word + (0x80 - 'Z' - 1) * kEachByte;
    const std::uint64_t capitals = atLeastA & ~aboveZ & kHighBits;
    return word | (capitals >> 2);
}

inline unsigned char lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

inline bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

constexpr std::array<unsigned char, 256> makeWin1252LowerTable()
{
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c + 0x20);
    for (int c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7)  // ×
            table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c + 0x20);
    }
    table[0x8A] = 0x9A;  // Š
    table[0x8C] = 0x9C;  // Œ
    table[0x8E] = 0x9E;  // Ž
    table[0x9F] = 0xFF;  // Ÿ
    return table;
}

constexpr std::array<unsigned char, 256> kWin1252Lower = makeWin1252LowerTable();

inline unsigned char oemToAnsi(unsigned char c)
{
    return c < 0x80 ? c : codepages::kOem850ToWin1252High[c - 0x80];
}

// Replaces every byte by `mapByte` of it; a run of eight ASCII bytes goes
// through `mapAsciiWord` at once, which must agree with `mapByte`.
template <typename AsciiWordMap, typename ByteMap>
void mapBytes(char* data, std::size_t length, AsciiWordMap mapAsciiWord, ByteMap mapByte)
{
    auto* bytes = reinterpret_cast<unsigned char*>(data);
    std::size_t i = 0;
    for (; length - i >= sizeof(std::uint64_t); i += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        if ((word & kHighBits) == 0) {
            word = mapAsciiWord(word);
            std::memcpy(bytes + i, &word, sizeof word);
            continue;
        }
        for (std::size_t k = i; k < i + sizeof word; ++k)
            bytes[k] = mapByte(bytes[k]);
    }
    for (; i < length; ++i)
        bytes[i] = mapByte(bytes[i]);
}

// The code point of the well-formed UTF-8 sequence at `bytes[at]` and its
// length; length 0 when the bytes there are no well-formed sequence
// (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut off).
struct Utf8Char {
    char32_t codePoint = 0;
    std::size_t length = 0;
};

Utf8Char decodeUtf8(std::string_view bytes, std::size_t at)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byteAt(at);
    const std::size_t left = bytes.size() - at;
    if (lead < 0x80)
        return {lead, 1};

    std::size_t length = 0;
    char32_t codePoint = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            secondMin = 0xA0;  // shorter forms are overlong
        if (lead == 0xED)
            secondMax = 0x9F;  // U+D800 … U+DFFF are surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            secondMin = 0x90;
        if (lead == 0xF4)
            secondMax = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return {};
    }
    if (left < length)
        return {};
    const unsigned char second = byteAt(at + 1);
    if (second < secondMin || second > secondMax)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(at + i);
        if (!isContinuation(next))
            return {};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {codePoint, length};
}

void appendUtf16(std::u16string& text, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        text.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    const char32_t offset = codePoint - 0x10000;
    text.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

void appendUtf8(std::string& text, char32_t codePoint)
{
    if (codePoint < 0x80) {
        text.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        // 1252 has nothing beyond the Basic Multilingual Plane.
        text.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

void lowerNativeInPlace(char* data, std::size_t length)
{
    auto* bytes = reinterpret_cast<unsigned char*>(data);
    std::size_t i = 0;
    while (i < length) {
        // Most searched text is ASCII: take it eight bytes at a time until
        // a byte with the high bit set turns up.
        while (length - i >= sizeof(std::uint64_t)) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if (word & kHighBits)
                break;
            word = lowerAsciiWord(word);
            std::memcpy(bytes + i, &word, sizeof word);
            i += sizeof word;
        }
        if (i >= length)
            break;

        const unsigned char c = bytes[i];
        if (c < 0x80) {
            bytes[i] = lowerAscii(c);
            ++i;
            continue;
        }
        // Only two-byte sequences can change: every lower-cased letter keeps
        // its length, and three- and four-byte letters are left as they are.
        // Continuation bytes are never lead bytes, so stepping one byte over
        // anything else cannot split a two-byte letter.
        if (c >= 0xC2 && c <= 0xDF && i + 1 < length && isContinuation(bytes[i + 1])) {
            const auto codePoint = static_cast<char16_t>(((c & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
            const char16_t lower = codepages::lowerTwoByte(codePoint);
            bytes[i] = static_cast<unsigned char>(0xC0 | (lower >> 6));
            bytes[i + 1] = static_cast<unsigned char>(0x80 | (lower & 0x3F));
            i += 2;
            continue;
        }
        ++i;
    }
}

std::string lowerNative(std::string_view text)
{
    std::string lower(text);
    lowerNativeInPlace(lower.data(), lower.size());
    return lower;
}

void lowerWin1252InPlace(char* data, std::size_t length)
{
    mapBytes(data, length, lowerAsciiWord, [](unsigned char c) { return kWin1252Lower[c]; });
}

void oemToAnsiInPlace(char* data, std::size_t length)
{
    // ASCII is the same in both code pages.
    mapBytes(data, length, [](std::uint64_t word) { return word; }, oemToAnsi);
}

void lowerInPlace(char* data, std::size_t length, bool dosText)
{
    if (dosText)
        lowerWin1252InPlace(data, length);
    else
        lowerNativeInPlace(data, length);
}

DecodedLine decodeLine(std::string_view bytes, bool dosText)
{
    DecodedLine line;
    line.text.reserve(bytes.size());
    line.charOfByte.reserve(bytes.size() + 1);

    if (dosText) {
        for (const char byte : bytes) {
            line.charOfByte.push_back(static_cast<int>(line.text.size()));
            line.text.push_back(win1252ToUnicode(oemToAnsi(static_cast<unsigned char>(byte))));
        }
        line.charOfByte.push_back(static_cast<int>(line.text.size()));
        return line;
    }

    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            line.charOfByte.push_back(static_cast<int>(line.text.size()));
            line.text.push_back(static_cast<char16_t>(bytes[i]));
            ++i;
            continue;
        }
        const ShownChar character = shownCharAt(bytes, i, false);
        const int index = static_cast<int>(line.text.size());
        line.charOfByte.insert(line.charOfByte.end(), character.length, index);
        appendUtf16(line.text, character.codePoint);
        i += character.length;
    }
    line.charOfByte.push_back(static_cast<int>(line.text.size()));
    return line;
}

ShownChar shownCharAt(std::string_view bytes, std::size_t at, bool dosText)
{
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (dosText)
        return {win1252ToUnicode(oemToAnsi(byte)), 1};
    // Bytes that are not UTF-8 show as their 1252 character.
    const Utf8Char character = decodeUtf8(bytes, at);
    if (character.length == 0)
        return {win1252ToUnicode(byte), 1};
    return {character.codePoint, character.length};
}

std::string nativeToWin1252(std::string_view native)
{
    std::string result;
    result.reserve(native.size());
    std::size_t i = 0;
    while (i < native.size()) {
        const Utf8Char character = decodeUtf8(native, i);
        if (character.length == 0) {
            // Shown as its 1252 character, so it stands for that byte.
            result.push_back(native[i]);
            ++i;
            continue;
        }
        const int byte = codepages::unicodeToWin1252(character.codePoint);
        if (byte < 0)
            result.append(native.substr(i, character.length));
        else
            result.push_back(static_cast<char>(byte));
        i += character.length;
    }
    return result;
}

std::string win1252ToNative(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char byte : text)
        appendUtf8(result, win1252ToUnicode(static_cast<unsigned char>(byte)));
    return result;
}

} // namespace quorliner::platform
