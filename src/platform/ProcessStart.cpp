#include "platform/ProcessStart.h"

#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace quorliner::platform {

namespace {

// Owns the spawn attributes and file actions for one start.
class SpawnSettings {
public:
    SpawnSettings()
    {
        posix_spawnattr_init(&m_attributes);
        posix_spawn_file_actions_init(&m_actions);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawnattr_t* attributes() { return &m_attributes; }
    posix_spawn_file_actions_t* actions() { return &m_actions; }

private:
    posix_spawnattr_t m_attributes;
    posix_spawn_file_actions_t m_actions;
};

} // namespace

int startDetached(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.front().empty())
        return ENOENT;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    SpawnSettings settings;
    // A program of its own: Ctrl-C in the terminal this program was started
    // from, or this program's end, must not end the editor. Signals this
    // program ignores or blocks would otherwise stay so in the editor.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(settings.attributes(), &none);
    posix_spawnattr_setsigdefault(settings.attributes(), &all);
    posix_spawnattr_setflags(settings.attributes(), POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK
                                                        | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addopen(settings.actions(), 0, "/dev/null", O_RDONLY, 0);

    pid_t pid = 0;
    // The C library reports a program that cannot be executed here, as the
    // error of this call.
    const int error = posix_spawnp(&pid, argv[0], settings.actions(), settings.attributes(), argv.data(), environ);
    if (error != 0)
        return error;
    try {
        // The program may run for hours; its end is collected so that it
        // leaves no zombie behind, without anyone waiting for it.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the program still runs; it becomes a zombie
        // until this program ends.
    }
    return 0;
}

} // namespace quorliner::platform
