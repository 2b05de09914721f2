#pragma once

// What a window shares with the handles to it; private to the framework.

class QObject;

#include <mutex>

namespace quorliner {

namespace detail {

// Shared by a window and every handle to it. The receiver is cleared before
// the QObject is destroyed, under the mutex, so a post either lands in the
// queue while the object exists (and is freed with the queue if it never
// gets handled) or is refused.
struct HandleState {
    std::mutex mutex;
    QObject* receiver = nullptr; // guarded by mutex
};

} // namespace detail

} // namespace quorliner
