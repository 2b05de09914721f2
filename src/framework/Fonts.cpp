#include "framework/Fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace quorliner {

namespace {

// Pitch and family byte: low bits the pitch, high nibble the family.
constexpr int kFixedPitch = 1;
constexpr int kVariablePitch = 2;
constexpr int kFamilyRoman = 0x10;
constexpr int kFamilySwiss = 0x20;
constexpr int kFamilyModern = 0x30;
constexpr int kFamilyScript = 0x40;
constexpr int kFamilyDecorative = 0x50;

QFont::StyleHint styleHintOf(int pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case kFamilyRoman:
        return QFont::Serif;
    case kFamilySwiss:
        return QFont::SansSerif;
    case kFamilyModern:
        return QFont::Monospace;
    case kFamilyScript:
        return QFont::Cursive;
    case kFamilyDecorative:
        return QFont::Decorative;
    default:
        return QFont::AnyStyle;
    }
}

int familyOf(QFont::StyleHint hint)
{
    switch (hint) {
    case QFont::Serif:
        return kFamilyRoman;
    case QFont::SansSerif:
        return kFamilySwiss;
    case QFont::Monospace:
    case QFont::TypeWriter:
        return kFamilyModern;
    case QFont::Cursive:
        return kFamilyScript;
    case QFont::Decorative:
        return kFamilyDecorative;
    default:
        return 0;
    }
}

int screenDpi()
{
    if (QGuiApplication::instance() != nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    }
    return 96;
}

} // namespace

void installFontSubstitutions()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    const QStringList fixed = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                               QStringLiteral("Noto Mono"), QStringLiteral("monospace")};
    const QStringList sans = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                              QStringLiteral("Noto Sans"), QStringLiteral("sans-serif")};
    for (const char* face : {"Courier New", "Courier", "Fixedsys", "Terminal", "Lucida Console"})
        QFont::insertSubstitutions(QString::fromLatin1(face), fixed);
    for (const char* face : {"Helv", "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Arial", "Tahoma"})
        QFont::insertSubstitutions(QString::fromLatin1(face), sans);
}

QFont makeFont(const FontDescription& description)
{
    installFontSubstitutions();
    QFont font(QString::fromUtf8(description.faceName.c_str()));
    font.setStyleHint(styleHintOf(description.pitchAndFamily));
    if ((description.pitchAndFamily & 0x03) == kFixedPitch)
        font.setFixedPitch(true);

    const int weight = description.weight <= 0 ? QFont::Normal : std::min(description.weight, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(description.italic != 0);
    font.setUnderline(description.underline != 0);
    font.setStrikeOut(description.strikeOut != 0);

    if (description.height < 0) {
        font.setPixelSize(-description.height);
    } else if (description.height > 0) {
        // A cell height includes the leading: the largest size that fits.
        int size = description.height;
        font.setPixelSize(size);
        while (size > 1 && QFontMetrics(font).height() > description.height) {
            --size;
            font.setPixelSize(size);
        }
    }
    return font;
}

FontDescription describeFont(const QFont& font, const FontDescription& previous)
{
    FontDescription description = previous;
    description.faceName = font.family().toStdString();
    if (font.pixelSize() > 0)
        description.height = -font.pixelSize();
    else
        description.height = -static_cast<std::int32_t>(std::lround(font.pointSizeF() * screenDpi() / 72.0));
    description.weight = font.weight();
    description.italic = font.italic() ? 1 : 0;
    description.underline = font.underline() ? 1 : 0;
    description.strikeOut = font.strikeOut() ? 1 : 0;

    int pitch = previous.pitchAndFamily & 0x03;
    if (font.fixedPitch())
        pitch = kFixedPitch;
    else if (pitch == kFixedPitch)
        pitch = kVariablePitch;
    const int family = font.styleHint() == QFont::AnyStyle ? (previous.pitchAndFamily & 0xF0) : familyOf(font.styleHint());
    description.pitchAndFamily = static_cast<std::uint8_t>(family | pitch);
    return description;
}

} // namespace quorliner
