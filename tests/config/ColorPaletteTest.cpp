#include "config/ColorPalette.h"

#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace quorliner {
namespace {

using testing::testSystemColors;

SystemColors allColors(RgbColor color)
{
    SystemColors colors;
    colors.fill(color);
    return colors;
}

TEST(ColorPalette, StaticSlotsHoldTheFixedColours)
{
    const CColorPalette palette(allColors({0, 0, 0}));
    const std::pair<int, RgbColor> cases[] = {
        {0, {0, 0, 0}},       {1, {128, 0, 0}},     {3, {128, 128, 0}}, {7, {192, 192, 192}},
        {8, {128, 128, 128}}, {12, {0, 0, 255}},    {14, {0, 255, 255}}, {15, {255, 255, 255}},
    };
    for (const auto& [slot, color] : cases)
        EXPECT_EQ(palette.color(slot), color) << "slot " << slot;
}

TEST(ColorPalette, SystemColoursFillFreeSlotsInIndexOrderSkippingHeldOnes)
{
    const CColorPalette palette(testSystemColors());
    // Window white and menu-text black are static; the repeated light grey
    // and the highlight equal to the active caption take no second slot.
    const RgbColor expected[] = {
        {58, 110, 165}, {48, 140, 198}, {239, 239, 239}, {160, 160, 160}, {109, 109, 109}, {30, 30, 30},
    };
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(palette.color(16 + k), expected[k]) << "slot " << 16 + k;
    for (int slot = 22; slot < 32; ++slot)
        EXPECT_EQ(palette.color(slot), RgbColor{}) << "slot " << slot;
    EXPECT_EQ(palette.slotOf({255, 255, 255}), 15);
    EXPECT_EQ(palette.slotOf({48, 140, 198}), 17);
}

TEST(ColorPalette, SystemColoursBeyondTheSixteenFreeEntriesAreDropped)
{
    SystemColors colors;
    for (int k = 0; k < kSystemColorCount; ++k)
        colors[static_cast<std::size_t>(k)] = {static_cast<std::uint8_t>(10 + k), 1, 2};
    const CColorPalette palette(colors);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(palette.color(16 + k), colors[static_cast<std::size_t>(k)]);
    EXPECT_EQ(palette.slotOf(colors[16]), -1);
    EXPECT_EQ(palette.slotOf(colors[19]), -1);
}

TEST(ColorPalette, OnlyFreeSlotsCanBeSetAndCopied)
{
    CColorPalette palette(testSystemColors());
    palette.setFreeColor(3, {1, 2, 3});
    palette.setFreeColor(32, {1, 2, 3});
    palette.setFreeColor(-1, {1, 2, 3});
    EXPECT_EQ(palette.color(3), (RgbColor{128, 128, 0}));
    palette.setFreeColor(31, {1, 2, 3});
    EXPECT_EQ(palette.color(31), (RgbColor{1, 2, 3}));
    EXPECT_EQ(palette.color(32), RgbColor{});
    EXPECT_EQ(palette.color(-5), RgbColor{});

    CColorPalette copy(allColors({0, 0, 0}));
    copy.copyFreeColors(palette);
    for (int slot = 16; slot < 32; ++slot)
        EXPECT_EQ(copy.color(slot), palette.color(slot)) << "slot " << slot;
}

TEST(ColorPalette, StoredColourValuesPutRedInTheLowByte)
{
    EXPECT_EQ((RgbColor{0x12, 0x34, 0x56}).colorRef(), 0x563412u);
    EXPECT_EQ(RgbColor::fromColorRef(0xFF563412u), (RgbColor{0x12, 0x34, 0x56}));
}

} // namespace
} // namespace quorliner
