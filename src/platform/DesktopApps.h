#pragma once

// Which application the desktop opens a file type with: the freedesktop
// associations ("mimeapps.list", the "mimeinfo.cache" of the installed
// applications) and the desktop entries they name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorliner::platform {

// Where the desktop keeps its settings and applications, most important
// first.
struct DesktopDirectories {
    std::string configHome;               // $XDG_CONFIG_HOME, ~/.config
    std::vector<std::string> configDirs;  // $XDG_CONFIG_DIRS, /etc/xdg
    std::string dataHome;                 // $XDG_DATA_HOME, ~/.local/share
    std::vector<std::string> dataDirs;    // $XDG_DATA_DIRS, /usr/local/share:/usr/share
    // $XDG_CURRENT_DESKTOP lower-cased, e.g. "gnome": their own
    // "gnome-mimeapps.list" comes before the common one.
    std::vector<std::string> desktops;

    static DesktopDirectories fromEnvironment();
};

// The part of a desktop entry that says how it starts.
struct DesktopApplication {
    std::string entryPath;
    // The Exec line split into words, its field codes (%f, %U …) left out.
    std::vector<std::string> command;
    bool terminal = false;
};

// The words of a desktop entry's Exec value, with the entry's quoting
// undone and field codes left out; none when the line is malformed or
// holds a field code inside a word.
std::optional<std::vector<std::string>> parseDesktopExec(std::string_view exec);

// The default application for the first of `mimeTypes` that has one:
// the [Default Applications] of the mimeapps.list files in order, then their
// [Added Associations], then the installed applications' mimeinfo.cache. An
// entry that is not installed, hidden, or cannot be started is passed over.
std::optional<DesktopApplication> defaultApplication(const std::vector<std::string>& mimeTypes,
                                                     const DesktopDirectories& directories);

} // namespace quorliner::platform
