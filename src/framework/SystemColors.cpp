#include "framework/SystemColors.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

namespace quorliner {

namespace {

struct PaletteSource {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The one mapping from platform colour indices to palette entries. Where
// the desktop has no such thing (captions, borders, the desktop itself) the
// entry that looks the part on a Qt desktop stands in. Grey text is the
// placeholder text, not the disabled text: the colour roles put highlight
// text on it (search hits), which needs the darker grey the role was made
// for; Fusion's disabled text is so light that white on it can hardly be
// read.
constexpr std::array<PaletteSource, kSystemColorIndexCount> kSources = {{
    {QPalette::Active, QPalette::Midlight},          // 0 scroll bar
    {QPalette::Active, QPalette::Dark},              // 1 desktop
    {QPalette::Active, QPalette::Highlight},         // 2 active caption
    {QPalette::Inactive, QPalette::Highlight},       // 3 inactive caption
    {QPalette::Active, QPalette::Window},            // 4 menu
    {QPalette::Active, QPalette::Base},              // 5 window (background of lists and edits)
    {QPalette::Active, QPalette::Shadow},            // 6 window frame
    {QPalette::Active, QPalette::WindowText},        // 7 menu text
    {QPalette::Active, QPalette::Text},              // 8 window text
    {QPalette::Active, QPalette::HighlightedText},   // 9 caption text
    {QPalette::Active, QPalette::Button},            // 10 active border
    {QPalette::Inactive, QPalette::Button},          // 11 inactive border
    {QPalette::Active, QPalette::Mid},               // 12 application workspace
    {QPalette::Active, QPalette::Highlight},         // 13 highlight
    {QPalette::Active, QPalette::HighlightedText},   // 14 highlight text
    {QPalette::Active, QPalette::Button},            // 15 button face
    {QPalette::Active, QPalette::Dark},              // 16 button shadow
    {QPalette::Active, QPalette::PlaceholderText},   // 17 gray text (see below)
    {QPalette::Active, QPalette::ButtonText},        // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText}, // 19 inactive caption text
    {QPalette::Active, QPalette::Light},             // 20 button highlight
    {QPalette::Active, QPalette::Shadow},            // 21 dark shadow
    {QPalette::Active, QPalette::Midlight},          // 22 light
}};

QPalette applicationPalette()
{
    return QApplication::instance() != nullptr ? QApplication::palette() : QPalette();
}

} // namespace

QColor systemColor(int index)
{
    if (index < 0 || index >= kSystemColorIndexCount)
        return QColor(Qt::black);
    const PaletteSource& source = kSources[static_cast<std::size_t>(index)];
    // The display has no palette: only plain RGB counts. A translucent
    // entry (the placeholder text) is taken as it shows on a window.
    const QPalette palette = applicationPalette();
    const QColor color = palette.color(source.group, source.role).toRgb();
    if (color.alpha() == 255)
        return color;
    const QColor under = palette.color(QPalette::Active, QPalette::Base).toRgb();
    const auto blend = [alpha = color.alphaF()](float over, float below) {
        return static_cast<int>(std::lround((over * alpha + below * (1.0F - alpha)) * 255.0F));
    };
    return QColor(blend(color.redF(), under.redF()), blend(color.greenF(), under.greenF()),
                  blend(color.blueF(), under.blueF()));
}

std::array<std::uint32_t, kSystemColorCount> systemColorRefs()
{
    std::array<std::uint32_t, kSystemColorCount> refs{};
    for (int i = 0; i < kSystemColorCount; ++i)
        refs[static_cast<std::size_t>(i)] = colorRefOf(systemColor(i));
    return refs;
}

SystemColors systemColors()
{
    SystemColors colors{};
    for (int i = 0; i < kSystemColorCount; ++i)
        colors[static_cast<std::size_t>(i)] = RgbColor::fromColorRef(colorRefOf(systemColor(i)));
    return colors;
}

QColor colorFromRef(std::uint32_t colorRef)
{
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>(colorRef >> 8 & 0xFF),
                  static_cast<int>(colorRef >> 16 & 0xFF));
}

QColor toQColor(RgbColor color)
{
    return QColor(color.red, color.green, color.blue);
}

std::uint32_t colorRefOf(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | static_cast<std::uint32_t>(rgb.green()) << 8
        | static_cast<std::uint32_t>(rgb.blue()) << 16;
}

} // namespace quorliner
