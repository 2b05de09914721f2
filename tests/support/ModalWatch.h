#pragma once

// Answering a modal dialog that the code under test opens and runs itself.

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace quorliner::testing {

// Keeps watching for a modal dialog while it lives; a watch that never saw
// its dialog ends with the test and cannot act on a later one.
class ModalWatch {
public:
    explicit ModalWatch(QTimer* timer) : m_timer(timer) {}
    ModalWatch(ModalWatch&&) = default;
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;
    ~ModalWatch() { delete m_timer.data(); }

private:
    QPointer<QTimer> m_timer;
};

// Once a modal dialog of type T is open, hands it to `act` (which ends it).
// Polls, because the dialog opens inside the code under test.
template <class T>
[[nodiscard]] ModalWatch whenModal(std::function<void(T&)> act)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        timer->stop();
        act(*dialog);
    });
    timer->start();
    return ModalWatch(timer);
}

} // namespace quorliner::testing
