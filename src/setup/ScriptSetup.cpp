#include "setup/ScriptSetup.h"

#include "language/LanguageTable.h"
#include "platform/Paths.h"
#include "setup/ClientSetup.h"
#include "setup/Installer.h"
#include "setup/NetworkConfig.h"
#include "setup/SetupPrompter.h"
#include "setup/SetupTexts.h"

#include <atomic>
#include <csignal>
#include <optional>
#include <ostream>

namespace quorliner {

namespace {

constexpr const char* kUsage =
    "Usage, from the installation medium:\n"
    "  setup --single DIR [--language de|en] [--no-start-menu] [--no-desktop]\n"
    "  setup --network DIR [--client DIR] [--language de|en] [--no-start-menu] [--no-desktop]\n"
    "from a network installation's directory:\n"
    "  setup --client DIR [--no-start-menu] [--no-desktop]\n"
    "  setup --remove-client DIR\n"
    "\n"
    "  --single DIR         install for one user into DIR\n"
    "  --network DIR        install into the shared directory DIR\n"
    "  --client DIR         make DIR a client directory (network installations)\n"
    "  --remove-client DIR  remove the client directory DIR with its entries\n"
    "  --language de|en     the language of the texts and of new clients (default de)\n"
    "  --no-start-menu      no entry in the application menu\n"
    "  --no-desktop         no entry on the desktop\n"
    "A missing directory is created (its last level). Exit status: 0 done,\n"
    "1 failed, 2 wrong options, 3 interrupted.\n";

struct ScriptOptions {
    std::optional<InstallMode> mode;
    std::string target;
    std::string client;
    std::string removeClient;
    std::optional<int> language;
    bool startMenu = true;
    bool desktop = true;
    bool help = false;
};

// Null after a usage error, which has been told.
std::optional<ScriptOptions> parseOptions(const std::vector<std::string>& arguments, std::ostream& err)
{
    ScriptOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const bool takesValue =
            name == "--single" || name == "--network" || name == "--client" || name == "--remove-client"
            || name == "--language";
        if (takesValue && !value) {
            if (i + 1 == arguments.size()) {
                err << "setup: " << name << " needs a value\n";
                return std::nullopt;
            }
            value = arguments[++i];
        }
        if (!takesValue && value) {
            err << "setup: " << name << " takes no value\n";
            return std::nullopt;
        }
        if (name == "--single" || name == "--network") {
            if (options.mode) {
                err << "setup: choose one of --single and --network\n";
                return std::nullopt;
            }
            options.mode = name == "--single" ? InstallMode::SingleUser : InstallMode::Network;
            options.target = *value;
        } else if (name == "--client") {
            options.client = *value;
        } else if (name == "--remove-client") {
            options.removeClient = *value;
        } else if (name == "--language") {
            if (*value != "de" && *value != "en") {
                err << "setup: the language is de or en\n";
                return std::nullopt;
            }
            options.language = *value == "en" ? LanguageEnglish : LanguageGerman;
        } else if (name == "--no-start-menu") {
            options.startMenu = false;
        } else if (name == "--no-desktop") {
            options.desktop = false;
        } else if (name == "--help") {
            options.help = true;
        } else {
            err << "setup: unknown option " << name << "\n" << kUsage;
            return std::nullopt;
        }
    }
    return options;
}

class TerminalOutput final : public SetupPrompter, public InstallReporter {
public:
    TerminalOutput(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    void message(const std::string& text) override { m_err << text << '\n' << std::flush; }
    // The scripted set-up never asks: missing directories are made.
    PromptAnswer ask(const std::string&) override { return PromptAnswer::Yes; }
    void status(const std::string& text) override { m_out << text << '\n' << std::flush; }
    void bar(int) override {}

private:
    std::ostream& m_out;
    std::ostream& m_err;
};

// Where an interrupt sets the running installation's abort flag; the flag
// is lock-free, so the handler may store into it.
std::atomic<std::atomic<int>*> g_abortFlag{nullptr};

extern "C" void onInterrupt(int)
{
    if (std::atomic<int>* flag = g_abortFlag.load())
        flag->store(1);
}

class InterruptGuard {
public:
    explicit InterruptGuard(std::atomic<int>& flag)
    {
        g_abortFlag.store(&flag);
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInterrupt);
        sigaction(SIGTERM, &action, &m_oldTerminate);
    }
    ~InterruptGuard()
    {
        sigaction(SIGINT, &m_oldInterrupt, nullptr);
        sigaction(SIGTERM, &m_oldTerminate, nullptr);
        g_abortFlag.store(nullptr);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction m_oldInterrupt {};
    struct sigaction m_oldTerminate {};
};

int install(const std::string& setupDirectory, const ScriptOptions& options, TerminalOutput& output)
{
    InstallRequest request;
    prepareRequest(request, *options.mode);
    request.mediumDirectory = setupDirectory;
    request.targetPath = fullClientPath(options.target);
    request.startMenu = options.startMenu;
    request.desktop = options.desktop;
    request.language = CurrentLanguage();
    request.createClient = !options.client.empty();
    request.clientPath = fullClientPath(options.client);

    if (request.targetPath.empty()) {
        output.message(setupText(request.mode == InstallMode::SingleUser ? TextEnterPath : TextEnterNetworkPath));
        return ScriptUsage;
    }
    if (CheckInstallDir(request.targetPath, false, output) != DirectoryCheck::Ready)
        return ScriptFailed;
    if (request.createClient && isSameDirectory(request.targetPath, request.clientPath)) {
        output.message(setupText(TextClientInNetworkPath));
        return ScriptFailed;
    }
    if (request.createClient && CheckInstallDir(request.clientPath, false, output) != DirectoryCheck::Ready)
        return ScriptFailed;

    {
        InterruptGuard guard(request.abort);
        runInstallation(request, output);
    }
    if (request.unsuccessful()) {
        output.message(setupText(TextInstallationAborted));
        return request.failed ? ScriptFailed : ScriptAborted;
    }
    output.status(setupText(TextInstallationFinished));
    return ScriptSucceeded;
}

int createClient(const std::string& networkDirectory, const ScriptOptions& options, TerminalOutput& output)
{
    const std::string full = fullClientPath(options.client);
    if (isNetworkDirectory(full)) {
        output.message(setupText(TextClientInNetworkPath));
        return ScriptFailed;
    }
    if (CheckInstallDir(full, false, output) != DirectoryCheck::Ready) {
        output.message(setupText(TextClientDirectoryFailed));
        return ScriptFailed;
    }
    if (!createClientLinks(networkDirectory, full, options.startMenu, options.desktop)) {
        output.message(setupText(TextInstallationAborted));
        return ScriptFailed;
    }
    output.status(setupText(TextInstallationFinished));
    return ScriptSucceeded;
}

int removeClientDirectory(const ScriptOptions& options, TerminalOutput& output, std::ostream& err)
{
    // As in the dialog, only a client directory can be removed: removal
    // also takes the menu and desktop entries.
    if (!isClientDirectory(options.removeClient)) {
        err << "setup: " << options.removeClient << " is no client directory\n";
        return ScriptFailed;
    }
    removeClient(options.removeClient);
    output.status(setupText(TextClientRemoved));
    return ScriptSucceeded;
}

} // namespace

bool isScriptCommandLine(const std::vector<std::string>& arguments)
{
    return !arguments.empty() && arguments.front().starts_with("--");
}

int runScriptedSetup(const std::string& setupDirectory, const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err)
{
    const std::optional<ScriptOptions> options = parseOptions(arguments, err);
    if (!options)
        return ScriptUsage;
    if (options->help) {
        out << kUsage;
        return ScriptSucceeded;
    }

    const bool fromNetwork = isNetworkDirectory(setupDirectory);
    const bool wantsClient = !options->client.empty() || !options->removeClient.empty();
    if (fromNetwork) {
        if (options->mode || options->language || wantsClient == false
            || (!options->client.empty() && !options->removeClient.empty())) {
            err << "setup: from a network installation's directory, give --client DIR or --remove-client DIR\n"
                << kUsage;
            return ScriptUsage;
        }
    } else if (!options->mode || !options->removeClient.empty()
               || (!options->client.empty() && options->mode != InstallMode::Network)) {
        err << "setup: give --single DIR, or --network DIR with an optional --client DIR\n" << kUsage;
        return ScriptUsage;
    }

    const int language = fromNetwork ? readNetworkConfigLanguage(setupDirectory) : options->language.value_or(0);
    InitLanguage(LanguageEnglish, kSetupLanguageRowCount, kSetupLanguageTable, language);
    TerminalOutput output(out, err);
    if (!fromNetwork)
        return install(setupDirectory, *options, output);
    if (!options->removeClient.empty())
        return removeClientDirectory(*options, output, err);
    return createClient(setupDirectory, *options, output);
}

} // namespace quorliner
