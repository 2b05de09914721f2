#include "results/DragBars.h"

#include <QPainter>

namespace quorliner {

DragBars::DragBars(QWidget* window) : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void DragBars::setBars(const QRect& vertical, const QRect& horizontal)
{
    // Only the strips that change are repainted.
    update(m_vertical.united(vertical));
    update(m_horizontal.united(horizontal));
    m_vertical = vertical;
    m_horizontal = horizontal;
    const bool any = !vertical.isEmpty() || !horizontal.isEmpty();
    if (any) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    setVisible(any);
}

void DragBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // White in difference mode inverts what lies below.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    // Where the bars cross, the picture is inverted twice and shows as it
    // is, as it would by inverting each bar on the screen.
    painter.fillRect(m_vertical, Qt::white);
    painter.fillRect(m_horizontal, Qt::white);
}

} // namespace quorliner
