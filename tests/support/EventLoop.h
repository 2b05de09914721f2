#pragma once

#include <QCoreApplication>

#include <chrono>

namespace quorliner::testing {

// Runs the event loop until `condition` holds; false after a generous
// limit, so a hang fails the test instead of stalling it.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace quorliner::testing
