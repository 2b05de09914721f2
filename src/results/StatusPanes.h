#pragma once

// The results window's status bar: three sunken panes side by side. Pane 0
// shows the search's status texts, panes 1 and 2 the row and column of the
// caret or the selected hit and the loading progress.

#include <QWidget>

#include <array>

class QLabel;

namespace quorliner {

class StatusPanes final : public QWidget {
public:
    static constexpr int kPaneCount = 3;

    explicit StatusPanes(QWidget* parent = nullptr);

    void setPaneText(int pane, const QString& text);
    QString paneText(int pane) const;
    void setPaneWidth(int pane, int width);
    int paneWidth(int pane) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanes();

    std::array<QLabel*, kPaneCount> m_panes{};
    std::array<int, kPaneCount> m_widths{120, 100, 100};
};

} // namespace quorliner
