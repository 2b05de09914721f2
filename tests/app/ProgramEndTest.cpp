// The real program, ended from outside as a logout or `kill` ends it.

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorliner::testing {
namespace {

// Starts the program in `directory` with SIGTERM blocked, so that a
// SIGTERM sent at once waits for the program's own handling of it instead
// of racing its start.
pid_t startProgramBlockingTerm(const std::string& directory)
{
    const std::string program = std::string(QUORLINER_BIN_DIR) + "/quorlin";
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "HOME=" + directory};
    if (const char* path = std::getenv("PATH"))
        environment.push_back(std::string("PATH=") + path);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    // Blocked before the fork: the child is born with it blocked.
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &term, &previous);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(directory.c_str()) == 0)
            ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return child;
}

// The exit status, or -1 when the program did not end within a generous
// limit (it is killed then).
int waitForExit(pid_t child)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ProgramEndTest, SigtermToARunningProgramWritesTheSettings)
{
    TempDir work;
    // Kept in the current directory, so the build's program directory
    // stays untouched.
    writeFile(work.file("Quorlin.cfg"), "QVCONFIG\r\nLanguage=1\r\nSaveActDir=1\r\nSaveCount=7\r\n");
    const pid_t child = startProgramBlockingTerm(work.path());
    ASSERT_GT(child, 0);
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    EXPECT_EQ(waitForExit(child), 0);

    const std::string written = readFile(work.file("Quorlin.cfg"));
    EXPECT_EQ(written.rfind("QVCONFIG\r\nLanguage=1\r\nVersion=2\r\n", 0), 0u) << written;
    EXPECT_NE(written.find("\r\nSaveCount=7\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\r\nDirs=0\r\n"), std::string::npos) << written;
}

} // namespace
} // namespace quorliner::testing
