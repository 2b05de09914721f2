#pragma once

// Plain values the configuration keeps and hands out: window rectangles and
// font descriptions. The window layer turns them into its own types.

#include <cstdint>
#include <string>

namespace quorliner {

// Screen coordinates; right and bottom lie just outside the rectangle.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;

    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// A font as the settings file stores it: the face name and the fields of a
// logical font, in file order. Heights above 0 are cell heights, below 0
// character heights; weight 0 is the default weight.
struct FontDescription {
    std::string faceName;
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;

    friend bool operator==(const FontDescription&, const FontDescription&) = default;

    // The settings file separates the fields by "," and ends the line at CR;
    // a face name holding either (or a NUL) could not be read back.
    bool isStorable() const { return faceName.find_first_of(std::string(",\r\0", 3)) == std::string::npos; }
};

} // namespace quorliner
