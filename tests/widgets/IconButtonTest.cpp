// The icon button's edge: raised, or sunken while held down or while its
// pressed source says so.

#include "widgets/IconButton.h"

#include <QImage>

#include <gtest/gtest.h>

namespace quorliner {
namespace {

TEST(IconButtonTest, TheEdgeSinksWhileThePressedSourceIsSet)
{
    bool pressed = false;
    CIconButton button;
    button.resize(23, 24);
    button.setPressedSource([&pressed] { return pressed; });
    const QColor light = button.palette().color(QPalette::Light);

    QImage image = button.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), light) << "raised: light top-left";
    EXPECT_EQ(image.pixelColor(22, 23), QColor(Qt::black));
    EXPECT_FALSE(button.showsPressed());

    pressed = true;
    image = button.grab().toImage();
    EXPECT_TRUE(button.showsPressed());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)) << "sunken: dark top-left";
    EXPECT_EQ(image.pixelColor(22, 23), light);
}

TEST(IconButtonTest, AMissingPictureGivesANullIcon)
{
    EXPECT_TRUE(CIconButton::loadIcon(QStringLiteral("/nonexistent/tool-save.svg")).isNull());
    const QIcon icon = CIconButton::loadIcon(QStringLiteral(QUORLINER_DATA_DIR "/icons/tool-save.svg"));
    EXPECT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(16, 16).isNull());
}

} // namespace
} // namespace quorliner
