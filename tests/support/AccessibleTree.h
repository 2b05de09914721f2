#pragma once

// Windows read and driven as assistive technology reads and drives them:
// through Qt's accessible interfaces, the tree the desktop's accessibility
// bus is served from.

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace quorliner::testing {

inline QString accessibleName(QWidget* control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

namespace detail {

inline void collectUnnamed(QAccessibleInterface* node, std::vector<std::string>& unnamed, int depth)
{
    // Cells and items of lists are no controls: their names are their
    // texts, and a blank cell is a blank cell.
    auto* widget = qobject_cast<QWidget*>(node->object());
    if (widget == nullptr || depth > 64)
        return;
    const QAccessible::State state = node->state();
    if (state.invisible)
        return;
    if (state.focusable && node->text(QAccessible::Name).trimmed().isEmpty()) {
        const QVariant id = widget->property("quorlinerControlId");
        unnamed.push_back(std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString()
                          + " #" + std::to_string(id.toInt()) + " role " + std::to_string(node->role()));
    }
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* child = node->child(i))
            collectUnnamed(child, unnamed, depth + 1);
    }
}

} // namespace detail

// Every control a user can tab to that a reader would announce without a
// name, walked from the window down its accessible tree; hidden controls
// are left out (the window must be shown).
inline std::vector<std::string> unnamedFocusableControls(QWidget* window)
{
    std::vector<std::string> unnamed;
    // Everything of a hidden window is invisible: the walk would pass it.
    if (!window->isVisible())
        return {"the window is not shown"};
    if (QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window))
        detail::collectUnnamed(root, unnamed, 0);
    return unnamed;
}

// Does what an assistive tool's "toggle" (or, where there is none,
// "press") does to a control; a press clicks after a short delay, so the
// events run until it has.
inline void actAccessibly(QWidget* control, const QString& action = QString())
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    if (accessible == nullptr || accessible->actionInterface() == nullptr)
        return;
    const QStringList actions = accessible->actionInterface()->actionNames();
    QString chosen = action;
    if (chosen.isEmpty())
        chosen = actions.contains(QAccessibleActionInterface::toggleAction()) ? QAccessibleActionInterface::toggleAction()
                                                                              : QAccessibleActionInterface::pressAction();
    accessible->actionInterface()->doAction(chosen);
    if (chosen == QAccessibleActionInterface::pressAction()) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

// Counts how often each watched control was enabled or disabled.
class EnableCounter final : public QObject {
public:
    void watch(QWidget* control)
    {
        control->installEventFilter(this);
        m_watched.push_back(control);
        m_counts.push_back(0);
    }
    int count(const QWidget* control) const
    {
        for (std::size_t i = 0; i < m_watched.size(); ++i) {
            if (m_watched[i] == control)
                return m_counts[i];
        }
        return -1;
    }
    void reset() { m_counts.assign(m_counts.size(), 0); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            for (std::size_t i = 0; i < m_watched.size(); ++i) {
                if (m_watched[i] == watched)
                    ++m_counts[i];
            }
        }
        return false;
    }

private:
    std::vector<const QObject*> m_watched;
    std::vector<int> m_counts;
};

} // namespace quorliner::testing
