#pragma once

// Permission tests that also run as root: file permissions do not stop
// root, so the body runs in a forked child that has become an ordinary user
// first (as root) or already is one.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

#include <ftw.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorliner::testing {

namespace detail {

// The user "nobody" of Debian; no file of the fixtures belongs to it.
inline constexpr uid_t kOrdinaryUser = 65534;
inline constexpr gid_t kOrdinaryGroup = 65534;
inline constexpr int kSkippedInChild = 77;
inline constexpr int kCannotBecomeOrdinaryUser = 78;

inline int giveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::lchown(path, kOrdinaryUser, kOrdinaryGroup) == 0 ? 0 : 1;
}

} // namespace detail

// Runs `body` as an ordinary user in a forked child, so that what it does
// leaves the test process as it was (its directory, its priorities). As
// root the child first gives the `trees` (fixture directories made before,
// and everything in them) to the user nobody and becomes that user; the
// fixtures then stand to it as they stand to their owner otherwise. The
// child's failures are printed where they happen and fail the test here; a
// skip in the child skips it.
inline void runAsOrdinaryUser(std::initializer_list<std::string> trees, const std::function<void()>& body)
{
    // What is still buffered would otherwise be written twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0) {
            for (const std::string& tree : trees) {
                if (::nftw(tree.c_str(), detail::giveEntry, 32, FTW_PHYS) != 0)
                    ::_exit(detail::kCannotBecomeOrdinaryUser);
            }
            if (::setgroups(0, nullptr) != 0 || ::setgid(detail::kOrdinaryGroup) != 0
                || ::setuid(detail::kOrdinaryUser) != 0)
                ::_exit(detail::kCannotBecomeOrdinaryUser);
            // A checkout in root's home is closed to that user, and a body
            // that changes directory could not come back: it starts from
            // the root directory then, as its fixtures are named by full
            // paths anyway.
            char here[PATH_MAX];
            if ((::getcwd(here, sizeof here) == nullptr || ::access(here, X_OK) != 0) && ::chdir("/") != 0)
                ::_exit(detail::kCannotBecomeOrdinaryUser);
        }
        body();
        std::fflush(nullptr);
        // _exit: the child must not run the test program's exit handlers.
        ::_exit(::testing::Test::HasFailure() ? 1 : ::testing::Test::IsSkipped() ? detail::kSkippedInChild : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), detail::kCannotBecomeOrdinaryUser) << "the child could not become an ordinary user";
    if (WEXITSTATUS(status) == detail::kSkippedInChild)
        GTEST_SKIP() << "skipped as an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed as an ordinary user (see above)";
}

} // namespace quorliner::testing
