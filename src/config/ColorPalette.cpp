#include "config/ColorPalette.h"

#include <algorithm>

namespace quorliner {

namespace {

constexpr std::array<RgbColor, CColorPalette::kStaticSlotCount> kStaticColors = {{
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

} // namespace

CColorPalette::CColorPalette(const SystemColors& systemColors) : m_static(kStaticColors)
{
    const RgbColor black{};
    for (const RgbColor& system : systemColors) {
        if (slotOf(system) >= 0)
            continue;
        // Black entries are the empty ones here; once the palette stands, a
        // free colour set to black is a colour like any other.
        const auto empty = std::find(m_free.begin(), m_free.end(), black);
        if (empty != m_free.end())
            *empty = system;
    }
}

RgbColor CColorPalette::color(int slot) const
{
    if (slot >= 0 && slot < kStaticSlotCount)
        return m_static[static_cast<std::size_t>(slot)];
    if (slot >= kStaticSlotCount && slot < kSlotCount)
        return m_free[static_cast<std::size_t>(slot - kStaticSlotCount)];
    return {};
}

void CColorPalette::setFreeColor(int slot, RgbColor color)
{
    if (slot < kStaticSlotCount || slot >= kSlotCount)
        return;
    m_free[static_cast<std::size_t>(slot - kStaticSlotCount)] = color;
}

void CColorPalette::copyFreeColors(const CColorPalette& other)
{
    m_free = other.m_free;
}

int CColorPalette::slotOf(RgbColor color) const
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (this->color(slot) == color)
            return slot;
    }
    return -1;
}

} // namespace quorliner
