#pragma once

// The platform's system colours, read from the application's palette, and
// the configuration's colours as Qt colours.

#include "config/ColorPalette.h"

#include <QColor>

#include <array>
#include <cstdint>

namespace quorliner {

// Indices past the first 20 that window painting needs (raised and sunken
// button edges).
inline constexpr int kSystemColorButtonHighlight = 20;
inline constexpr int kSystemColorDarkShadow = 21;
inline constexpr int kSystemColorLight = 22;
inline constexpr int kSystemColorIndexCount = 23;

// A system colour by its platform index (0 … 22); black for other indices.
QColor systemColor(int index);

// The first 20 system colours as colour references (0x00BBGGRR, red in the
// low byte, as the settings file stores colours), in index order.
std::array<std::uint32_t, kSystemColorCount> systemColorRefs();
// The same, as the colour palette's construction takes them.
SystemColors systemColors();

QColor colorFromRef(std::uint32_t colorRef);
QColor toQColor(RgbColor color);
std::uint32_t colorRefOf(const QColor& color);

} // namespace quorliner
