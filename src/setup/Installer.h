#pragma once

// The installation itself, as it runs on the set-up's worker thread: the
// list read and checked, the files copied, the links written and, for a
// network installation, "network.cfg". It reports only through an
// `InstallReporter`, so one run serves the progress dialog and the terminal
// alike and never touches a window.

#include <atomic>
#include <string>

namespace quorliner {

enum class InstallMode { SingleUser, Network };

struct InstallRequest {
    // Set by the thread that started the run (Cancel); the worker reads it
    // before each step and each file.
    std::atomic<int> abort{0};
    InstallMode mode = InstallMode::SingleUser;
    std::string listFileName;  // "single.lst" or "network.lst"
    std::string clientPath;    // network only
    std::string targetPath;    // the installation directory, absolute
    bool createClient = false; // network only
    bool startMenu = false;
    bool desktop = false;
    // Written by the worker only, read once it has ended.
    bool failed = false;
    // Where the list and the files it names are.
    std::string mediumDirectory;
    // Written into "network.cfg".
    int language = 0;

    // Failed, or stopped by the user.
    bool unsuccessful() const { return failed || abort.load() != 0; }
};

// The request of one run in `mode` with the list of that mode.
void prepareRequest(InstallRequest& request, InstallMode mode);

// What a run shows: its status texts, the bar (0 to 100) and its messages.
// Called on the worker's thread.
class InstallReporter {
public:
    virtual ~InstallReporter() = default;
    virtual void status(const std::string& text) = 0;
    virtual void bar(int position) = 0;
    virtual void message(const std::string& text) = 0;
};

// Runs the steps of the request's mode in order; a failure sets the failed
// flag, Cancel stops before the next step or file. Files copied so far stay.
void runInstallation(InstallRequest& request, InstallReporter& reporter);

} // namespace quorliner
