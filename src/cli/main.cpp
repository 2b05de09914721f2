// quorlin-search: the search engine on the command line.

#include "cli/CliSearch.h"
#include "cli/CommandLine.h"
#include "language/LanguageTable.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using namespace quorliner;

// The abort flag of the running search, for the interrupt handler.
std::atomic<std::atomic<int>*> g_abortFlag{nullptr};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::atomic<int>*>::is_always_lock_free,
              "the interrupt handler may only touch lock-free atomics");

// Ctrl-C stops the search as the abort button does; the handler resets
// itself, so a second Ctrl-C ends the program at once.
extern "C" void onInterrupt(int)
{
    if (std::atomic<int>* flag = g_abortFlag.load())
        flag->store(1);
}

void installInterruptHandler()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

int terminalWidth()
{
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    ParsedCommandLine parsed = parseCommandLine(arguments);
    FdOutput out(STDOUT_FILENO);
    FdOutput err(STDERR_FILENO);
    if (parsed.outcome == ParsedCommandLine::ShowHelp) {
        out.write(helpText());
        return ExitFound;
    }
    if (parsed.outcome == ParsedCommandLine::ShowVersion) {
        out.write(versionText());
        return ExitFound;
    }
    if (parsed.outcome == ParsedCommandLine::Invalid) {
        err.write("quorlin-search: " + parsed.error + "\n" + usageText());
        return ExitFailed;
    }
    InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, parsed.options.language);
    CliOptions& options = parsed.options;
    // As grep does in a pipeline: without a PATH, what comes in is searched.
    if (options.paths.empty() && !options.wholeComputer && !isatty(STDIN_FILENO)
        && options.form != OutputForm::Report)
        options.paths.push_back(kStandardInputPath);
    const bool outIsTerminal = isatty(STDOUT_FILENO) != 0;

    std::unique_ptr<ProgressLine> progress;
    if (isatty(STDERR_FILENO))
        progress = std::make_unique<ProgressLine>(err, terminalWidth());
    const bool color = colorWanted(options.color, outIsTerminal, std::getenv("TERM"), std::getenv("NO_COLOR"));
    CliSearch search(options, CliStreams{out, err, progress.get(), outIsTerminal, color, STDIN_FILENO,
                                              colorSchemeOf(std::getenv("GREP_COLORS"))});
    g_abortFlag.store(&search.abortFlag());
    installInterruptHandler();
    const int status = search.run();
    signal(SIGINT, SIG_DFL);
    g_abortFlag.store(nullptr);
    return status;
}
