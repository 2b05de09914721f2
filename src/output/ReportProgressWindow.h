#pragma once

// The progress of a long report: a small application-modal window with a
// bar and a Cancel button. It appears only once the report has taken a
// moment; from then on the program's windows repaint between the steps,
// while the modal window keeps the user from closing or changing the
// results the report reads.

#include "output/ReportProgress.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include <chrono>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quorliner {

class ReportProgressWindow final : public ReportProgress {
public:
    static constexpr std::chrono::milliseconds kShowAfter{300};
    static constexpr std::chrono::milliseconds kEventInterval{30};

    ReportProgressWindow(QWidget* parent, const QString& label, std::chrono::milliseconds showAfter = kShowAfter,
                         std::chrono::milliseconds eventInterval = kEventInterval);
    ~ReportProgressWindow() override;

    bool advance(std::size_t done, std::size_t total) override;

    // Null once its parent has gone.
    QDialog* window() const { return m_window; }
    QPushButton* cancelButton() const { return m_cancel; }
    bool cancelled() const { return m_cancelled; }

private:
    // A child of the parent window, so it stays above it; deleted here
    // unless the parent took it along.
    QPointer<QDialog> m_window;
    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceEvents;
    std::chrono::milliseconds m_showAfter;
    std::chrono::milliseconds m_eventInterval;
    bool m_cancelled = false;
};

} // namespace quorliner
