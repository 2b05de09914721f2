#include "platform/ThreadPriority.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "platform/Clock.h"
#include "support/OrdinaryUser.h"

namespace quorliner::platform {
namespace {

using quorliner::testing::runAsOrdinaryUser;

// May the calling process raise a thread to nice value `nice`?
bool mayRaiseTo(int nice)
{
    if (geteuid() == 0)
        return true;
    rlimit limit {};
    return getrlimit(RLIMIT_NICE, &limit) == 0 && 20 - nice <= static_cast<int>(limit.rlim_cur);
}

TEST(ThreadPriority, EachThreadHasItsOwn)
{
    const int mainBefore = currentThreadPriority();
    std::thread worker([] {
        EXPECT_TRUE(setCurrentThreadPriority(-1));
        EXPECT_EQ(currentThreadPriority(), -1);
        EXPECT_TRUE(setCurrentThreadPriority(-2));
        EXPECT_EQ(currentThreadPriority(), -2);
        EXPECT_TRUE(setCurrentThreadPriority(-7));  // clamped to the lowest
        EXPECT_EQ(currentThreadPriority(), -2);

        // A rise needs the right to it; without it the thread stays where it was.
        struct Rise {
            int priority;
            int nice;
            int readBack;
        };
        for (const Rise rise : {Rise{0, 0, 0}, Rise{1, -5, 1}, Rise{2, -10, 2}, Rise{9, -10, 2}}) {
            const bool allowed = mayRaiseTo(rise.nice);
            const int before = currentThreadPriority();
            EXPECT_EQ(setCurrentThreadPriority(rise.priority), allowed) << rise.priority;
            EXPECT_EQ(currentThreadPriority(), allowed ? rise.readBack : before) << rise.priority;
        }
    });
    worker.join();
    EXPECT_EQ(currentThreadPriority(), mainBefore);
}

TEST(ThreadPriority, RefusedRiseKeepsThePriority)
{
    runAsOrdinaryUser({}, [] {
        if (mayRaiseTo(0))
            GTEST_SKIP() << "this user may raise priorities";
        EXPECT_TRUE(setCurrentThreadPriority(-2));
        EXPECT_FALSE(setCurrentThreadPriority(1));
        EXPECT_EQ(currentThreadPriority(), -2);
    });
}

TEST(Clock, CountsMilliseconds)
{
    const std::uint64_t start = tickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::uint64_t elapsed = tickCount() - start;
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 60'000u);  // milliseconds, not microseconds
}

} // namespace
} // namespace quorliner::platform
