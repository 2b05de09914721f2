#include "output/ReportProgressWindow.h"

#include "framework/Dialogs.h"
#include "language/LanguageTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorliner {

namespace {

constexpr int kCodeTexts = 1136;
constexpr int kCancelText = 2;
constexpr int kBarMaximum = 1000;
constexpr int kLabelCharacters = 40;

} // namespace

ReportProgressWindow::ReportProgressWindow(QWidget* parent, const QString& label, std::chrono::milliseconds showAfter,
                                           std::chrono::milliseconds eventInterval)
    : m_window(new QDialog(parent)), m_label(new QLabel(label, m_window)), m_bar(new QProgressBar(m_window)),
      m_cancel(new QPushButton(m_window)), m_showAfter(showAfter), m_eventInterval(eventInterval)
{
    m_window->setWindowTitle(QString::fromUtf8(dialogs().applicationTitle().c_str()));
    // Modal for the whole program: the report reads the records of a results
    // window, which must neither close nor change meanwhile.
    m_window->setWindowModality(Qt::ApplicationModal);
    m_label->setMinimumWidth(m_label->fontMetrics().averageCharWidth() * kLabelCharacters);
    m_bar->setRange(0, kBarMaximum);
    const char* cancel = LookupText(kCodeTexts, kCancelText);
    m_cancel->setText(QString::fromUtf8(cancel != nullptr ? cancel : "Cancel"));
    QObject::connect(m_cancel, &QPushButton::clicked, m_window.data(), [this] { m_cancelled = true; });
    // Escape and the close box cancel as well.
    QObject::connect(m_window.data(), &QDialog::rejected, m_window.data(), [this] { m_cancelled = true; });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(m_window.data());
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_sinceStart.start();
    m_sinceEvents.start();
}

ReportProgressWindow::~ReportProgressWindow()
{
    delete m_window.data();
}

bool ReportProgressWindow::advance(std::size_t done, std::size_t total)
{
    if (m_cancelled || m_window == nullptr)
        return false;
    if (!m_window->isVisible()) {
        // Events wait until the modal window blocks the others: a click that
        // arrived earlier must not reach a results window mid-report.
        if (m_sinceStart.elapsed() < m_showAfter.count())
            return true;
        m_window->show();
        m_window->raise();
    }
    if (m_sinceEvents.elapsed() < m_eventInterval.count())
        return true;
    const double share = total == 0 ? 1.0 : static_cast<double>(std::min(done, total)) / static_cast<double>(total);
    m_bar->setValue(static_cast<int>(share * kBarMaximum));
    QCoreApplication::processEvents();
    m_sinceEvents.start();
    return !m_cancelled;
}

} // namespace quorliner
