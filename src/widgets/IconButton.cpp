#include "widgets/IconButton.h"

#include <QFileInfo>
#include <QPainter>

namespace quorliner {

CIconButton::CIconButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void CIconButton::setIcons(const QIcon& normal, const QIcon& disabled)
{
    m_normal = normal;
    m_disabled = disabled;
    update();
}

bool CIconButton::showsPressed() const
{
    return isDown() || (m_pressedSource && m_pressedSource());
}

QIcon CIconButton::loadIcon(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    return QIcon(path);
}

void CIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const bool pressed = showsPressed();
    const QPalette& colors = palette();
    const QColor highlight = colors.color(QPalette::Light);
    const QColor face = colors.color(QPalette::Button);
    const QColor shadow = colors.color(QPalette::Dark);
    const QColor black = Qt::black;

    // Outer edges first, inner edges inside them: pressed swaps light and
    // dark, so the face seems to sink.
    auto polyline = [&painter](const QColor& color, QPoint a, QPoint b, QPoint c) {
        painter.setPen(color);
        painter.drawLine(a, b);
        painter.drawLine(b, c);
    };
    polyline(pressed ? black : highlight, {0, h - 1}, {0, 0}, {w - 1, 0});
    polyline(pressed ? shadow : face, {1, h - 2}, {1, 1}, {w - 2, 1});
    polyline(pressed ? highlight : black, {0, h - 1}, {w - 1, h - 1}, {w - 1, 1});
    polyline(pressed ? face : shadow, {1, h - 2}, {w - 2, h - 2}, {w - 2, 1});

    const QIcon& icon = !isEnabled() && !m_disabled.isNull() ? m_disabled : m_normal;
    if (icon.isNull())
        return;
    const QPixmap picture = icon.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF());
    painter.drawPixmap(QRect((w - kIconSize) / 2, (h - kIconSize) / 2, kIconSize, kIconSize), picture);
}

} // namespace quorliner
