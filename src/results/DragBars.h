#pragma once

// The feedback bars of a splitter drag: inverted strips drawn over the
// whole window, children included, while nothing under them is moved.

#include <QRect>
#include <QWidget>

namespace quorliner {

class DragBars final : public QWidget {
public:
    explicit DragBars(QWidget* window);

    // Empty rectangles draw nothing.
    void setBars(const QRect& vertical, const QRect& horizontal);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect m_vertical;
    QRect m_horizontal;
};

} // namespace quorliner
