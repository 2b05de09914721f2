#include "results/StatusPanes.h"

#include <QLabel>

namespace quorliner {

StatusPanes::StatusPanes(QWidget* parent) : QWidget(parent)
{
    // The window drags its splitters on mouse messages that reach it in the
    // gaps between its children; the bar is a child, not a gap, and shows
    // the arrow whatever cursor the window chose last.
    setAttribute(Qt::WA_NoMousePropagation);
    setCursor(Qt::ArrowCursor);
    for (QLabel*& pane : m_panes) {
        pane = new QLabel(this);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setTextFormat(Qt::PlainText);
        pane->setIndent(2);
    }
    placePanes();
}

void StatusPanes::setPaneText(int pane, const QString& text)
{
    if (pane >= 0 && pane < kPaneCount && m_panes[static_cast<std::size_t>(pane)]->text() != text)
        m_panes[static_cast<std::size_t>(pane)]->setText(text);
}

QString StatusPanes::paneText(int pane) const
{
    return pane >= 0 && pane < kPaneCount ? m_panes[static_cast<std::size_t>(pane)]->text() : QString();
}

void StatusPanes::setPaneWidth(int pane, int width)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    m_widths[static_cast<std::size_t>(pane)] = width;
    placePanes();
}

int StatusPanes::paneWidth(int pane) const
{
    return pane >= 0 && pane < kPaneCount ? m_widths[static_cast<std::size_t>(pane)] : 0;
}

void StatusPanes::resizeEvent(QResizeEvent*)
{
    placePanes();
}

void StatusPanes::placePanes()
{
    int x = 0;
    for (std::size_t pane = 0; pane < m_panes.size(); ++pane) {
        m_panes[pane]->setGeometry(x, 0, std::max(0, m_widths[pane]), height());
        x += m_widths[pane] + 2;
    }
}

} // namespace quorliner
