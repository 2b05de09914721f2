#pragma once

// The set-up for scripts and administrators: the installation (or, started
// from a network installation's directory, a client) taken from options
// instead of dialogs. Status texts go to standard output, messages to
// standard error, in the language of the run. No window is opened.

#include <iosfwd>
#include <string>
#include <vector>

namespace quorliner {

enum ScriptExit : int {
    ScriptSucceeded = 0,
    ScriptFailed = 1,
    ScriptUsage = 2,
    ScriptAborted = 3,  // interrupted (SIGINT, SIGTERM) between files
};

// The scripted set-up is asked for when the first argument begins with
// "--"; any other command line keeps the dialogs (and the client arguments
// "d", "s" and a path).
bool isScriptCommandLine(const std::vector<std::string>& arguments);

// Runs it from `setupDirectory` (the medium, or a network installation's
// directory) and returns the exit code.
int runScriptedSetup(const std::string& setupDirectory, const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err);

} // namespace quorliner
