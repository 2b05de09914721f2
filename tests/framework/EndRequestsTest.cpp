#include "framework/EndRequests.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <csignal>

namespace quorliner::testing {
namespace {

void (*handlerOf(int signal))(int)
{
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

TEST(EndRequestsTest, ASignalReachesTheWindowThreadOnceAndASecondOneWouldEndTheProgram)
{
    int ends = 0;
    {
        EndRequests requests([&ends] { ++ends; }, {});
        ASSERT_TRUE(requests.active());
        EXPECT_NE(handlerOf(SIGTERM), SIG_DFL);
        std::raise(SIGTERM);
        // The handler only wrote to the pipe: nothing ran yet.
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(waitUntil([&ends] { return ends == 1; }));
        EXPECT_EQ(handlerOf(SIGTERM), SIG_DFL);
    }
    EXPECT_EQ(ends, 1);
}

TEST(EndRequestsTest, AnIgnoredSignalStaysIgnoredAndEveryHandlerGoesWithTheObject)
{
    std::signal(SIGHUP, SIG_IGN);
    {
        EndRequests requests([] {}, {});
        EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
        EXPECT_NE(handlerOf(SIGINT), SIG_DFL);
    }
    EXPECT_EQ(handlerOf(SIGINT), SIG_DFL);
    EXPECT_EQ(handlerOf(SIGTERM), SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

} // namespace
} // namespace quorliner::testing
