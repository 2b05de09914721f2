#include "platform/ThreadPriority.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace quorliner::platform {

namespace {

constexpr int kLowest = -2;
constexpr int kHighest = 2;

// Nice values of the priorities -2 … 2. On Linux the nice value of
// PRIO_PROCESS with a thread id belongs to that thread alone.
constexpr std::array<int, 5> kNiceOfPriority = {19, 10, 0, -5, -10};

} // namespace

bool setCurrentThreadPriority(int priority)
{
    const int clamped = std::clamp(priority, kLowest, kHighest);
    const int nice = kNiceOfPriority[static_cast<std::size_t>(clamped - kLowest)];
    // A rise without the right to it (EACCES) changes nothing: the thread
    // keeps the priority it had.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) == 0;
}

int currentThreadPriority()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (nice == -1 && errno != 0)
        return 0;
    // The nearest priority, so that a nice value set by someone else still
    // reads as something sensible.
    int nearest = kLowest;
    for (int priority = kLowest; priority <= kHighest; ++priority) {
        const int distance = std::abs(kNiceOfPriority[static_cast<std::size_t>(priority - kLowest)] - nice);
        const int best = std::abs(kNiceOfPriority[static_cast<std::size_t>(nearest - kLowest)] - nice);
        if (distance < best)
            nearest = priority;
    }
    return nearest;
}

} // namespace quorliner::platform
