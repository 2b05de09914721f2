#include "framework/Fonts.h"
#include "framework/SystemColors.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QScreen>

#include <gtest/gtest.h>

namespace quorliner {
namespace {

FontDescription stored(std::string face, int height, int weight, int italic, int underline, int strikeOut, int pitchAndFamily)
{
    FontDescription d;
    d.faceName = std::move(face);
    d.height = height;
    d.weight = weight;
    d.italic = static_cast<std::uint8_t>(italic);
    d.underline = static_cast<std::uint8_t>(underline);
    d.strikeOut = static_cast<std::uint8_t>(strikeOut);
    d.pitchAndFamily = static_cast<std::uint8_t>(pitchAndFamily);
    return d;
}

TEST(Fonts, StoredFieldsMakeTheQtFont)
{
    const QFont font = makeFont(stored("Courier New", -12, 0, 0, 0, 0, 0));
    EXPECT_EQ(font.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic());

    const QFont styled = makeFont(stored("DejaVu Sans", -20, 700, 1, 1, 1, 0x31));
    EXPECT_EQ(styled.weight(), QFont::Bold);
    EXPECT_TRUE(styled.italic());
    EXPECT_TRUE(styled.underline());
    EXPECT_TRUE(styled.strikeOut());
    EXPECT_TRUE(styled.fixedPitch());
    EXPECT_EQ(styled.styleHint(), QFont::Monospace);

    EXPECT_EQ(makeFont(stored("DejaVu Sans", -10, 100, 0, 0, 0, 0)).weight(), QFont::Thin);
    EXPECT_EQ(makeFont(stored("DejaVu Sans", -10, 900, 0, 0, 0, 0)).weight(), QFont::Black);
}

TEST(Fonts, APositiveHeightIsTheCellHeight)
{
    const QFont font = makeFont(stored("DejaVu Sans", 16, 400, 0, 0, 0, 0));
    EXPECT_LE(QFontMetrics(font).height(), 16);
    QFont larger = font;
    larger.setPixelSize(font.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(larger).height(), 16);
}

TEST(Fonts, RoundTripKeepsEveryStoredField)
{
    FontDescription rich = stored("Courier New", -12, 400, 0, 0, 0, 0x31);
    rich.width = 7;
    rich.escapement = 0;
    rich.charSet = 238; // fields Qt has no place for come back from the original
    rich.outPrecision = 3;
    rich.clipPrecision = 2;
    rich.quality = 1;
    const FontDescription cases[] = {
        stored("Courier New", -12, 400, 0, 0, 0, 0),
        stored("DejaVu Sans", -15, 700, 1, 0, 1, 0x22),
        stored("DejaVu Serif", -9, 300, 0, 1, 0, 0x12),
        rich,
    };
    for (const FontDescription& original : cases)
        EXPECT_EQ(describeFont(makeFont(original), original), original) << original.faceName;

    // Weight 0 is the default weight: it comes back as normal.
    EXPECT_EQ(describeFont(makeFont(stored("Arial", -12, 0, 0, 0, 0, 0))).weight, 400);
}

TEST(Fonts, APointSizedChoiceIsStoredAsCharacterHeight)
{
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSize(12);
    const FontDescription description = describeFont(chosen);
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    EXPECT_EQ(description.height, -static_cast<int>(std::lround(12 * dpi / 72.0)));
    EXPECT_EQ(description.faceName, "DejaVu Sans");
}

TEST(SystemColors, ComeFromTheApplicationPaletteInIndexOrder)
{
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(200, 10, 20));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(250, 251, 252));
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(9, 8, 7));
    palette.setColor(QPalette::Active, QPalette::PlaceholderText, QColor(128, 129, 130));
    QApplication::setPalette(palette);

    const std::array<std::uint32_t, kSystemColorCount> refs = systemColorRefs();
    EXPECT_EQ(refs[SystemColorWindow], 0x030201u); // red in the low byte
    EXPECT_EQ(refs[SystemColorHighlight], 0x140AC8u);
    EXPECT_EQ(refs[SystemColorHighlightText], 0xFCFBFAu);
    EXPECT_EQ(refs[SystemColorMenuText], 0x070809u);
    EXPECT_EQ(refs[SystemColorGrayText], 0x828180u);

    const SystemColors colors = systemColors();
    EXPECT_EQ(colors[SystemColorWindow], (RgbColor{1, 2, 3}));
    EXPECT_EQ(colorFromRef(refs[SystemColorHighlight]), QColor(200, 10, 20));
    EXPECT_EQ(systemColor(99), QColor(Qt::black));

    // A translucent entry counts as it shows on the window background.
    palette.setColor(QPalette::Active, QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(255, 255, 255));
    QApplication::setPalette(palette);
    EXPECT_EQ(systemColor(SystemColorGrayText), QColor(127, 127, 127));
    QApplication::setPalette(saved);
}

} // namespace
} // namespace quorliner
