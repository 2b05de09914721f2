#pragma once

// Client directories of a network installation: each holds the link that
// starts the program of the network directory with the client directory as
// its working directory, where the program keeps that user's settings.

#include <string>
#include <vector>

namespace quorliner {

class SetupPrompter;

inline constexpr const char* kSettingsFileName = "Quorlin.cfg";

// `path` holds "network.cfg": it is a network installation's directory.
bool isNetworkDirectory(const std::string& path);
// `path` holds the program's link: it is a client directory.
bool isClientDirectory(const std::string& path);
// Both name one existing directory, however they are written.
bool isSameDirectory(const std::string& first, const std::string& second);

// Writes the client's link to the program of `networkDirectory` and, when
// chosen, its application-menu and desktop entries. False when the link
// could not be written; then no entry is made.
bool createClientLinks(const std::string& networkDirectory, const std::string& clientDirectory, bool startMenu,
                       bool desktop);

// Deletes the client's link, its settings, the menu and desktop entries
// that are copies of its link and, when nothing else is left in it, the
// directory. Whatever cannot be deleted stays.
void removeClient(const std::string& path);

// A client as the set-up's command line gives it: "d" asks for the
// application-menu entry, "s" for the desktop entry; the first argument
// that is neither is the client directory. At most three arguments count.
struct ClientArguments {
    bool startMenu = false;
    bool desktop = false;
    std::string path;
};
ClientArguments parseClientArguments(const std::vector<std::string>& arguments);

// The absolute form of a typed directory; an empty one stays empty.
std::string fullClientPath(const std::string& path);

// Creates a client without a dialog: a missing directory is made at once;
// a directory that cannot be used is reported with the set-up's directory
// message. False on failure (the messages have been given).
bool createClientFromArguments(const std::string& networkDirectory, const ClientArguments& arguments,
                               SetupPrompter& prompter);

} // namespace quorliner
