#include "platform/TextCoding.h"

#include <clocale>
#include <cwctype>
#include <gtest/gtest.h>
#include <locale.h>
#include <set>
#include <string>
#include <vector>

namespace quorliner::platform {
namespace {

std::string oemToAnsi(std::string text)
{
    oemToAnsiInPlace(text.data(), text.size());
    return text;
}

std::string lowerWin1252(std::string text)
{
    lowerWin1252InPlace(text.data(), text.size());
    return text;
}

TEST(CodePage850, ConvertsLettersAndBoxDrawingToWindows1252)
{
    struct Case {
        unsigned char oem;
        unsigned char ansi;
        const char* what;
    };
    const Case cases[] = {
        {0x84, 0xE4, "ä"}, {0x94, 0xF6, "ö"}, {0x81, 0xFC, "ü"}, {0xE1, 0xDF, "ß"},
        {0x8E, 0xC4, "Ä"}, {0x99, 0xD6, "Ö"}, {0x9A, 0xDC, "Ü"}, {0x9F, 0x83, "ƒ"},
        {0x9E, 0xD7, "×"}, {0xFF, 0xA0, "no-break space"},
        {0xC4, '-', "─"}, {0xB3, '|', "│"}, {0xCD, '=', "═"}, {0xBA, '|', "║"},
        {0xDA, '+', "┌"}, {0xBF, '+', "┐"}, {0xC0, '+', "└"}, {0xD9, '+', "┘"},
        {0xC5, '+', "┼"}, {0xCE, '+', "╬"}, {0xC3, '+', "├"}, {0xB9, '+', "╣"},
        {0xB0, '#', "░"}, {0xDB, '#', "█"}, {0xDC, '_', "▄"}, {0xDF, '-', "▀"},
        {0xD5, 'i', "ı"}, {0xFE, '*', "■"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(oemToAnsi(std::string(1, static_cast<char>(c.oem))),
                  std::string(1, static_cast<char>(c.ansi)))
            << c.what;
    }
}

TEST(CodePage850, KeepsAsciiAndNeverYieldsAnUndefinedOrRepeated1252Character)
{
    std::string ascii;
    for (int c = 0; c < 0x80; ++c)
        ascii.push_back(static_cast<char>(c));
    EXPECT_EQ(oemToAnsi(ascii), ascii);

    // CP850's upper half holds distinct characters: wherever 1252 has the
    // character it must come out as a distinct byte, never as one of the
    // five bytes that 1252 leaves undefined.
    const std::set<unsigned char> undefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    std::set<unsigned char> seen;
    for (int c = 0x80; c < 0x100; ++c) {
        const auto ansi = static_cast<unsigned char>(oemToAnsi(std::string(1, static_cast<char>(c)))[0]);
        if (ansi < 0x80)
            continue;  // an ASCII stand-in; several characters may share one
        EXPECT_EQ(undefined.count(ansi), 0u) << std::hex << c;
        EXPECT_TRUE(seen.insert(ansi).second) << "0x" << std::hex << c << " repeats 0x" << int(ansi);
    }
}

TEST(Windows1252, LowerCasesLettersOnly)
{
    struct Case {
        unsigned char from;
        unsigned char to;
    };
    const Case cases[] = {
        {'A', 'a'}, {'Z', 'z'}, {'@', '@'}, {'[', '['}, {'a', 'a'},
        {0xC0, 0xE0},  // À
        {0xD6, 0xF6},  // Ö
        {0xD7, 0xD7},  // × stays
        {0xD8, 0xF8},  // Ø
        {0xDE, 0xFE},  // Þ
        {0xDF, 0xDF},  // ß has no capital here
        {0x8A, 0x9A},  // Š
        {0x8C, 0x9C},  // Œ
        {0x8E, 0x9E},  // Ž
        {0x9F, 0xFF},  // Ÿ
        {0x80, 0x80},  // €
        {0xE4, 0xE4},  // ä stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lowerWin1252(std::string(1, static_cast<char>(c.from))),
                  std::string(1, static_cast<char>(c.to)))
            << std::hex << int(c.from);
    }
}

TEST(NativeLowerCase, LowerCasesAsciiAndTwoByteLetters)
{
    struct Case {
        std::string text;
        std::string lower;
    };
    const std::vector<Case> cases = {
        {"GRÖSSE", "grösse"},
        {"Größe", "größe"},
        {"ÀÉÎÕÜ ×", "àéîõü ×"},
        {"ŠŽŒŸ", "šžœÿ"},         // Ÿ (U+0178) lower-cases to ÿ (U+00FF)
        {"ΑΒΓ ΣΩ Ά", "αβγ σω ά"},
        {"ПРИВЕТ ЁЖ", "привет ёж"},
        {"İ", "İ"},               // its lower case is longer: left alone
        {"ẞ", "ẞ"},               // three-byte letters are left alone
        {"日本", "日本"},
        {"A😀B", "a😀b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lowerNative(c.text), c.lower) << c.text;
}

TEST(NativeLowerCase, LeavesInvalidSequencesAsTheyAre)
{
    struct Case {
        std::string text;
        std::string lower;
    };
    const std::vector<Case> cases = {
        {"ABC\xC3", "abc\xC3"},             // lone lead byte at the end
        {"\xC3" "A", "\xC3" "a"},           // lead byte without continuation
        {"\xC0\x80" "A", "\xC0\x80" "a"},   // overlong NUL
        {"\x84" "A\x9C", "\x84" "a\x9C"},   // stray continuation bytes
        {"\xE0\xC3\x84", "\xE0\xC3\xA4"},   // a cut-off sequence, then Ä
        {"\xFF\xFE" "Z", "\xFF\xFE" "z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lowerNative(c.text), c.lower);

    // A lone lead byte at the very end of a buffer must not be paired with
    // the byte after it.
    std::string buffer = "X\xC3\x84";
    lowerNativeInPlace(buffer.data(), 2);
    EXPECT_EQ(buffer, "x\xC3\x84");
}

// The bulk conversions take eight bytes at a time where they can; at any
// start, length and mix of bytes they must give what converting one byte
// at a time gives.
TEST(BulkConversion, AgreesWithSingleBytesAtEveryAlignmentAndLength)
{
    using Convert = void (*)(char*, std::size_t);
    struct Case {
        const char* what;
        Convert convert;
        int firstByte;
        int lastByte;
    };
    // Native lower-casing of non-ASCII bytes depends on their neighbours,
    // so it is compared on ASCII only.
    const Case cases[] = {
        {"native", lowerNativeInPlace, 1, 0x7F},
        {"1252", lowerWin1252InPlace, 1, 0xFF},
        {"oem", oemToAnsiInPlace, 1, 0xFF},
    };
    for (const Case& c : cases) {
        std::string text;
        for (int round = 0; round < 3; ++round) {
            for (int byte = c.firstByte; byte <= c.lastByte; ++byte)
                text.push_back(static_cast<char>(byte));
            text += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // whole words of capitals
        }
        for (std::size_t start = 0; start < 9; ++start) {
            for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8},
                                       std::size_t{9}, std::size_t{17}, text.size() - start}) {
                std::string bulk = text;
                c.convert(bulk.data() + start, length);
                std::string single = text;
                for (std::size_t i = start; i < start + length; ++i)
                    c.convert(single.data() + i, 1);
                ASSERT_EQ(bulk, single) << c.what << " start " << start << " length " << length;
            }
        }
    }

    EXPECT_EQ(lowerNative("AbC@[`{Z"), "abc@[`{z");
    // ASCII right after a non-ASCII letter goes back on the fast path.
    EXPECT_EQ(lowerNative("Ä" "ABCDEFGHIJKLMNOP" "Ü" "QRSTUVWXYZ"), "ä" "abcdefghijklmnop" "ü" "qrstuvwxyz");
}

// Every two-byte sequence stays a valid two-byte sequence, lower case is
// stable, and the letters agree with the C library's Unicode tables.
TEST(NativeLowerCase, TwoByteLettersKeepTheirLengthAndAgreeWithTheCLibrary)
{
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    for (int lead = 0xC2; lead <= 0xDF; ++lead) {
        for (int trail = 0x80; trail <= 0xBF; ++trail) {
            const std::string letter{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string lower = lowerNative(letter);
            ASSERT_EQ(lower.size(), 2u);
            const auto lowerLead = static_cast<unsigned char>(lower[0]);
            const auto lowerTrail = static_cast<unsigned char>(lower[1]);
            ASSERT_TRUE(lowerLead >= 0xC2 && lowerLead <= 0xDF && (lowerTrail & 0xC0) == 0x80);
            EXPECT_EQ(lowerNative(lower), lower);

            if (utf8 == static_cast<locale_t>(0))
                continue;
            const wint_t codePoint = static_cast<wint_t>(((lead & 0x1F) << 6) | (trail & 0x3F));
            const wint_t expected = towlower_l(codePoint, utf8);
            const wint_t got = static_cast<wint_t>(((lowerLead & 0x1F) << 6) | (lowerTrail & 0x3F));
            EXPECT_EQ(got, expected >= 0x80 && expected < 0x800 ? expected : codePoint) << std::hex << codePoint;
        }
    }
    if (utf8 != static_cast<locale_t>(0))
        freelocale(utf8);
}

TEST(LowerForSearch, FollowsTheTextMode)
{
    std::string dos = "\xC4\x8A";  // Ä Š in 1252
    lowerInPlace(dos.data(), dos.size(), true);
    EXPECT_EQ(dos, "\xE4\x9A");

    std::string native = "ÄA";
    lowerInPlace(native.data(), native.size(), false);
    EXPECT_EQ(native, "äa");
}

TEST(DecodeLine, MapsEveryByteColumnToItsCharacter)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool dos;
        std::u16string text;
        std::vector<int> charOfByte;
    };
    const std::vector<Case> cases = {
        {"empty", "", false, u"", {0}},
        {"ascii", "ab", false, u"ab", {0, 1, 2}},
        {"umlaut", "aäb", false, u"aäb", {0, 1, 1, 2, 3}},
        {"three-byte", "x€", false, u"x€", {0, 1, 1, 1, 2}},
        {"four-byte", "x😀y", false, u"x\xD83D\xDE00y", {0, 1, 1, 1, 1, 3, 4}},
        {"invalid byte as 1252", "a\x80" "b\x9F", false, u"a€bŸ", {0, 1, 2, 3, 4}},
        {"lone lead at end", "a\xC3", false, u"aÃ", {0, 1, 2}},
        {"encoded surrogate", "\xED\xA0\x80", false, u"í\u00A0€", {0, 1, 2, 3}},
        {"overlong", "\xC0\xAF", false, u"À¯", {0, 1, 2}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, u"ô\u0090€€", {0, 1, 2, 3, 4}},
        {"undefined 1252 byte", "\x81", false, u"\u0081", {0, 1}},
        {"dos umlauts and box", "\x84\x94\xC4" "A", true, u"äö-A", {0, 1, 2, 3, 4}},
        {"dos is byte for byte", "\xC3\xA4", true, u"+ñ", {0, 1, 2}},
        {"dos ƒ", "\x9F", true, u"ƒ", {0, 1}},
    };
    for (const Case& c : cases) {
        const DecodedLine line = decodeLine(c.bytes, c.dos);
        EXPECT_EQ(line.text, c.text) << c.what;
        EXPECT_EQ(line.charOfByte, c.charOfByte) << c.what;
    }
}

TEST(Windows1252Conversion, TypedTextBecomes1252AndBack)
{
    EXPECT_EQ(nativeToWin1252("Größe €"), "Gr\xF6\xDF" "e \x80");
    EXPECT_EQ(nativeToWin1252("日x"), "日x") << "a character 1252 lacks keeps its bytes; a ? would be a wildcard";
    EXPECT_EQ(nativeToWin1252("a\xFF"), "a\xFF");
    EXPECT_EQ(win1252ToNative("Gr\xF6\xDF" "e \x80\x9F"), "Größe €Ÿ");
    for (int c = 1; c < 0x100; ++c) {
        const std::string byte(1, static_cast<char>(c));
        EXPECT_EQ(nativeToWin1252(win1252ToNative(byte)), byte) << std::hex << c;
    }
}

} // namespace
} // namespace quorliner::platform
