#pragma once

// The 32 colour slots every painter names its colours by: 16 static colours
// that never change and 16 free colours that the user mixes.

#include <array>
#include <cstdint>

namespace quorliner {

struct RgbColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const RgbColor&, const RgbColor&) = default;

    // The stored form of a colour: 0x00BBGGRR, red in the low byte. The high
    // byte of a stored value says nothing and is ignored when reading.
    std::uint32_t colorRef() const
    {
        return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8
            | static_cast<std::uint32_t>(blue) << 16;
    }
    static RgbColor fromColorRef(std::uint32_t value)
    {
        return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8 & 0xFF),
                static_cast<std::uint8_t>(value >> 16 & 0xFF)};
    }
};

// The first 20 system colours, in the order the window layer hands them over.
enum SystemColor : int {
    SystemColorScrollBar = 0,
    SystemColorDesktop = 1,
    SystemColorActiveCaption = 2,
    SystemColorInactiveCaption = 3,
    SystemColorMenu = 4,
    SystemColorWindow = 5,
    SystemColorWindowFrame = 6,
    SystemColorMenuText = 7,
    SystemColorWindowText = 8,
    SystemColorCaptionText = 9,
    SystemColorActiveBorder = 10,
    SystemColorInactiveBorder = 11,
    SystemColorAppWorkspace = 12,
    SystemColorHighlight = 13,
    SystemColorHighlightText = 14,
    SystemColorButtonFace = 15,
    SystemColorButtonShadow = 16,
    SystemColorGrayText = 17,
    SystemColorButtonText = 18,
    SystemColorInactiveCaptionText = 19,
};

inline constexpr int kSystemColorCount = 20;
using SystemColors = std::array<RgbColor, kSystemColorCount>;

class CColorPalette {
public:
    static constexpr int kStaticSlotCount = 16;
    static constexpr int kFreeSlotCount = 16;
    static constexpr int kSlotCount = kStaticSlotCount + kFreeSlotCount;

    // The static colours, then every system colour that no slot holds yet in
    // the first free entry that is still black; a system colour without such
    // an entry is dropped.
    explicit CColorPalette(const SystemColors& systemColors);

    // Slots outside 0 … 31 give black.
    RgbColor color(int slot) const;

    // Only free slots (16 … 31) can be set; others are left alone.
    void setFreeColor(int slot, RgbColor color);

    void copyFreeColors(const CColorPalette& other);

    // The slot that holds `color`: a static slot first, then a free one; -1
    // when no slot holds it.
    int slotOf(RgbColor color) const;

    static bool isSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

private:
    std::array<RgbColor, kStaticSlotCount> m_static;
    // On this platform the display has no palette to realise, so the free
    // entries are the logical palette itself.
    std::array<RgbColor, kFreeSlotCount> m_free{};
};

} // namespace quorliner
