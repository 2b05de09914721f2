#include "platform/CodePages.h"

#include <cstddef>

namespace quorliner::platform::codepages {

// Characters that 1252 lacks take the ASCII character that looks most like
// them: lines of box drawing become "-", "|" and "=", every corner, tee and
// cross "+", shades and full blocks "#", half blocks "_" and "-".
const std::array<unsigned char, 128> kOem850ToWin1252High = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7,  // 80  Ç ü é â ä à å ç
    0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,  // 88  ê ë è ï î ì Ä Å
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9,  // 90  É æ Æ ô ö ò û ù
    0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83,  // 98  ÿ Ö Ü ø £ Ø × ƒ
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA,  // A0  á í ó ú ñ Ñ ª º
    0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,  // A8  ¿ ® ¬ ½ ¼ ¡ « »
     '#',  '#',  '#',  '|',  '+', 0xC1, 0xC2, 0xC0,  // B0  ░ ▒ ▓ │ ┤ Á Â À
    0xA9,  '+',  '|',  '+',  '+', 0xA2, 0xA5,  '+',  // B8  © ╣ ║ ╗ ╝ ¢ ¥ ┐
     '+',  '+',  '+',  '+',  '-',  '+', 0xE3, 0xC3,  // C0  └ ┴ ┬ ├ ─ ┼ ã Ã
     '+',  '+',  '+',  '+',  '+',  '=',  '+', 0xA4,  // C8  ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8,  'i', 0xCD, 0xCE,  // D0  ð Ð Ê Ë È ı Í Î
    0xCF,  '+',  '+',  '#',  '_', 0xA6, 0xCC,  '-',  // D8  Ï ┘ ┌ █ ▄ ¦ Ì ▀
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE,  // E0  Ó ß Ô Ò õ Õ µ þ
    0xDE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0xAF, 0xB4,  // E8  Þ Ú Û Ù ý Ý ¯ ´
    0xAD, 0xB1,  '_', 0xBE, 0xB6, 0xA7, 0xF7, 0xB8,  // F0  soft-hyphen ± ‗ ¾ ¶ § ÷ ¸
    0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2,  '*', 0xA0,  // F8  ° ¨ · ¹ ³ ² ■ no-break-space
};

namespace {

// 0x80 … 0x9F of Windows-1252; above them the code page is Latin-1.
constexpr std::array<char16_t, 32> kWin1252Block80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // € - ‚ ƒ „ … † ‡
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // ˆ ‰ Š ‹ Œ - Ž -
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // - ‘ ’ “ ” • – —
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // ˜ ™ š › œ - ž Ÿ
};

// Upper-case letters below U+0800 whose simple lower case is also below
// U+0800, as runs: `first` … `last` in steps of `step`, each lower-cased by
// adding `delta`. (İ, Ⱥ and Ⱦ are not here: their lower case has another
// length in UTF-8.)
struct CaseRun {
    char16_t first;
    char16_t last;
    int step;
    int delta;
};

constexpr CaseRun kCaseRuns[] = {
    // Latin-1 Supplement
    {0x00C0, 0x00D6, 1, 32}, {0x00D8, 0x00DE, 1, 32},
    // Latin Extended-A
    {0x0100, 0x012E, 2, 1}, {0x0132, 0x0136, 2, 1}, {0x0139, 0x0147, 2, 1},
    {0x014A, 0x0176, 2, 1}, {0x0178, 0x0178, 1, -121}, {0x0179, 0x017D, 2, 1},
    // Latin Extended-B
    {0x0181, 0x0181, 1, 210}, {0x0182, 0x0184, 2, 1}, {0x0186, 0x0186, 1, 206},
    {0x0187, 0x0187, 1, 1}, {0x0189, 0x018A, 1, 205}, {0x018B, 0x018B, 1, 1},
    {0x018E, 0x018E, 1, 79}, {0x018F, 0x018F, 1, 202}, {0x0190, 0x0190, 1, 203},
    {0x0191, 0x0191, 1, 1}, {0x0193, 0x0193, 1, 205}, {0x0194, 0x0194, 1, 207},
    {0x0196, 0x0196, 1, 211}, {0x0197, 0x0197, 1, 209}, {0x0198, 0x0198, 1, 1},
    {0x019C, 0x019C, 1, 211}, {0x019D, 0x019D, 1, 213}, {0x019F, 0x019F, 1, 214},
    {0x01A0, 0x01A4, 2, 1}, {0x01A6, 0x01A6, 1, 218}, {0x01A7, 0x01A7, 1, 1},
    {0x01A9, 0x01A9, 1, 218}, {0x01AC, 0x01AC, 1, 1}, {0x01AE, 0x01AE, 1, 218},
    {0x01AF, 0x01AF, 1, 1}, {0x01B1, 0x01B2, 1, 217}, {0x01B3, 0x01B5, 2, 1},
    {0x01B7, 0x01B7, 1, 219}, {0x01B8, 0x01B8, 1, 1}, {0x01BC, 0x01BC, 1, 1},
    {0x01C4, 0x01C4, 1, 2}, {0x01C5, 0x01C5, 1, 1}, {0x01C7, 0x01C7, 1, 2},
    {0x01C8, 0x01C8, 1, 1}, {0x01CA, 0x01CA, 1, 2}, {0x01CB, 0x01DB, 2, 1},
    {0x01DE, 0x01EE, 2, 1}, {0x01F1, 0x01F1, 1, 2}, {0x01F2, 0x01F4, 2, 1},
    {0x01F6, 0x01F6, 1, -97}, {0x01F7, 0x01F7, 1, -56}, {0x01F8, 0x021E, 2, 1},
    {0x0220, 0x0220, 1, -130}, {0x0222, 0x0232, 2, 1}, {0x023B, 0x023B, 1, 1},
    {0x023D, 0x023D, 1, -163}, {0x0241, 0x0241, 1, 1}, {0x0243, 0x0243, 1, -195},
    {0x0244, 0x0244, 1, 69}, {0x0245, 0x0245, 1, 71}, {0x0246, 0x024E, 2, 1},
    // Greek and Coptic
    {0x0370, 0x0372, 2, 1}, {0x0376, 0x0376, 1, 1}, {0x037F, 0x037F, 1, 116},
    {0x0386, 0x0386, 1, 38}, {0x0388, 0x038A, 1, 37}, {0x038C, 0x038C, 1, 64},
    {0x038E, 0x038F, 1, 63}, {0x0391, 0x03A1, 1, 32}, {0x03A3, 0x03AB, 1, 32},
    {0x03CF, 0x03CF, 1, 8}, {0x03D8, 0x03EE, 2, 1}, {0x03F4, 0x03F4, 1, -60},
    {0x03F7, 0x03F7, 1, 1}, {0x03F9, 0x03F9, 1, -7}, {0x03FA, 0x03FA, 1, 1},
    {0x03FD, 0x03FF, 1, -130},
    // Cyrillic and Cyrillic Supplement
    {0x0400, 0x040F, 1, 80}, {0x0410, 0x042F, 1, 32}, {0x0460, 0x0480, 2, 1},
    {0x048A, 0x04BE, 2, 1}, {0x04C0, 0x04C0, 1, 15}, {0x04C1, 0x04CD, 2, 1},
    {0x04D0, 0x052E, 2, 1},
    // Armenian
    {0x0531, 0x0556, 1, 48},
};

constexpr std::size_t kTwoByteLimit = 0x800;

constexpr std::array<char16_t, kTwoByteLimit> makeLowerTable()
{
    std::array<char16_t, kTwoByteLimit> table{};
    for (std::size_t c = 0; c < kTwoByteLimit; ++c)
        table[c] = static_cast<char16_t>(c);
    for (const CaseRun& run : kCaseRuns) {
        for (int c = run.first; c <= run.last; c += run.step)
            table[static_cast<std::size_t>(c)] = static_cast<char16_t>(c + run.delta);
    }
    return table;
}

constexpr std::array<char16_t, kTwoByteLimit> kLowerTwoByte = makeLowerTable();

// Every run must stay within two-byte UTF-8, or lower-casing would change
// a byte count.
constexpr bool runsKeepLength()
{
    for (const CaseRun& run : kCaseRuns) {
        if (run.first < 0x80 || run.first + run.delta < 0x80 || run.last + run.delta >= 0x800)
            return false;
    }
    return true;
}
static_assert(runsKeepLength(), "a lower-case run leaves two-byte UTF-8");

} // namespace

char16_t win1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kWin1252Block80[byte - 0x80];
    return byte;
}

int unicodeToWin1252(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character < 0x100))
        return static_cast<int>(character);
    for (std::size_t i = 0; i < kWin1252Block80.size(); ++i) {
        if (kWin1252Block80[i] == character)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

char16_t lowerTwoByte(char16_t codePoint)
{
    return codePoint < kTwoByteLimit ? kLowerTwoByte[codePoint] : codePoint;
}

} // namespace quorliner::platform::codepages
