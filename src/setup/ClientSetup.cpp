#include "setup/ClientSetup.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "setup/NetworkConfig.h"
#include "setup/SetupPrompter.h"
#include "setup/SetupTexts.h"
#include "setup/ShellLink.h"

#include <algorithm>
#include <optional>

namespace quorliner {

namespace {

void deleteEntryIn(const std::optional<std::string>& folder)
{
    if (folder)
        platform::deleteFile(platform::joinPath(*folder, kMenuEntryName));
}

} // namespace

bool isNetworkDirectory(const std::string& path)
{
    return platform::fileExists(platform::joinPath(path, kNetworkConfigName));
}

bool isClientDirectory(const std::string& path)
{
    return platform::fileExists(platform::joinPath(path, kProgramLinkName));
}

bool createClientLinks(const std::string& networkDirectory, const std::string& clientDirectory, bool startMenu,
                       bool desktop)
{
    const std::string linkFile = platform::joinPath(clientDirectory, kProgramLinkName);
    if (!WriteShellLink(programShellLink(networkDirectory, kProgramFileName, clientDirectory), linkFile))
        return false;
    if (startMenu)
        copyLinkInto(linkFile, startMenuFolder());
    if (desktop)
        copyLinkInto(linkFile, desktopFolder());
    return true;
}

void removeClient(const std::string& path)
{
    // Each deletion on its own: an absent or busy file is passed over.
    platform::deleteFile(platform::joinPath(path, kProgramLinkName));
    platform::deleteFile(platform::joinPath(path, kSettingsFileName));
    deleteEntryIn(startMenuFolder());
    deleteEntryIn(desktopFolder());
    platform::removeDirectory(path);
}

ClientArguments parseClientArguments(const std::vector<std::string>& arguments)
{
    ClientArguments client;
    const std::size_t count = std::min<std::size_t>(arguments.size(), 3);
    for (std::size_t i = 0; i < count; ++i) {
        if (arguments[i] == "d") {
            client.startMenu = true;
        } else if (arguments[i] == "s") {
            client.desktop = true;
        } else {
            client.path = arguments[i];
            break;
        }
    }
    return client;
}

std::string fullClientPath(const std::string& path)
{
    return path.empty() ? std::string() : platform::fullPath(path);
}

bool createClientFromArguments(const std::string& networkDirectory, const ClientArguments& arguments,
                               SetupPrompter& prompter)
{
    const std::string full = fullClientPath(arguments.path);
    // The network directory never becomes a client: the program refuses to
    // start there.
    if (!full.empty() && isNetworkDirectory(full)) {
        prompter.message(setupText(TextClientInNetworkPath));
        return false;
    }
    if (CheckInstallDir(full, false, prompter) != DirectoryCheck::Ready) {
        prompter.message(setupText(TextClientDirectoryFailed));
        return false;
    }
    // A link that cannot be written is not told, as in the dialog.
    createClientLinks(networkDirectory, full, arguments.startMenu, arguments.desktop);
    return true;
}

} // namespace quorliner
