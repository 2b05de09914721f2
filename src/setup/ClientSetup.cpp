#include "setup/ClientSetup.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "setup/NetworkConfig.h"
#include "setup/SetupPrompter.h"
#include "setup/SetupTexts.h"
#include "setup/ShellLink.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include <sys/stat.h>

namespace quorliner {

namespace {

std::optional<std::string> linkBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// The menu and the desktop hold one entry of the program each: a copy of
// the link made last, which may be another installation's. Only a copy of
// this client's link goes with it; the other one still starts its program.
void deleteEntryIn(const std::optional<std::string>& folder, const std::optional<std::string>& clientLink)
{
    if (!folder || !clientLink)
        return;
    const std::string entry = platform::joinPath(*folder, kMenuEntryName);
    if (linkBytes(entry) == clientLink)
        platform::deleteFile(entry);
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

bool isSameDirectory(const std::string& first, const std::string& second)
{
    struct stat one {};
    struct stat other {};
    return ::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &other) == 0 && S_ISDIR(one.st_mode)
           && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool createClientLinks(const std::string& networkDirectory, const std::string& clientDirectory, bool startMenu,
                       bool desktop)
{
    const std::string linkFile = platform::joinPath(clientDirectory, kProgramLinkName);
    if (!WriteShellLink(programShellLink(networkDirectory, kProgramFileName, clientDirectory), linkFile))
        return false;
    if (startMenu)
        copyLinkInto(linkFile, makeStartMenuFolder());
    if (desktop)
        copyLinkInto(linkFile, desktopFolder());
    return true;
}

void removeClient(const std::string& path)
{
    // Each deletion on its own: an absent or busy file is passed over.
    const std::string linkFile = platform::joinPath(path, kProgramLinkName);
    const std::optional<std::string> link = linkBytes(linkFile);
    platform::deleteFile(linkFile);
    platform::deleteFile(platform::joinPath(path, kSettingsFileName));
    deleteEntryIn(startMenuFolder(), link);
    deleteEntryIn(desktopFolder(), link);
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
