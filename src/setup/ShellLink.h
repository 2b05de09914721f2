#pragma once

// The set-up's links: freedesktop desktop entries that start a program in a
// working directory, and the two folders where the desktop looks for them.
// A program's entry is written once into its directory; the application
// menu's and the desktop's entries are byte copies of it.

#include <optional>
#include <string>
#include <vector>

namespace quorliner {

inline constexpr const char* kProgramLinkName = "Quorlin.desktop";
inline constexpr const char* kSetupLinkName = "setup.desktop";
// The name of the copies in the application menu and on the desktop.
inline constexpr const char* kMenuEntryName = "Quorliner V2.11.desktop";

inline constexpr const char* kProgramFileName = "quorlin";
inline constexpr const char* kSetupFileName = "setup";
// Menus and file managers show the program with this picture.
inline constexpr const char* kProgramIconName = "icons/quorlin.svg";

struct ShellLink {
    std::string target;  // the program, an absolute path
    std::vector<std::string> arguments;
    std::string workingDirectory;
    std::string name;    // what menus and the desktop show
    std::string icon;    // an absolute path; empty for none
};

// What menus show for the program and for the set-up.
inline constexpr const char* kProgramTitle = "Quorliner V2.11";
inline constexpr const char* kSetupTitle = "Quorliner Setup";

// The link that starts `programName` of `programDirectory` in
// `workingDirectory`, shown with the program's icon.
ShellLink programShellLink(const std::string& programDirectory, const std::string& programName,
                           const std::string& workingDirectory, const std::string& title = kProgramTitle);

// The Exec= value that starts `argv` as it stands: an argument that holds a
// reserved character is double-quoted with ", `, $ and \ escaped, "%" is
// doubled, and the whole is escaped as a string value. Null when an argument
// holds what no entry can carry (invalid UTF-8, control characters other
// than tab, line feed and carriage return).
std::optional<std::string> execValue(const std::vector<std::string>& argv);

// The whole entry; null when a path cannot be carried (as for execValue).
std::optional<std::string> formatDesktopEntry(const ShellLink& link);

// Writes the entry to `linkFile` atomically and makes it launchable (the
// executable bit where it may be read). False when it could not be written;
// then nothing at `linkFile` has changed.
bool WriteShellLink(const ShellLink& link, const std::string& linkFile);

// A byte copy of a link over `destination`, written atomically.
bool copyLink(const std::string& linkFile, const std::string& destination);

// Copies a link into `folder` as its application-menu or desktop entry;
// nothing without a folder. A failed copy is passed over.
void copyLinkInto(const std::string& linkFile, const std::optional<std::string>& folder);

// The user's folder of application-menu entries ($XDG_DATA_HOME/applications,
// by default ~/.local/share/applications) and the desktop folder (the XDG
// desktop directory, by default ~/Desktop). Null when the folder does not
// exist: the caller then skips that entry.
std::optional<std::string> startMenuFolder();
std::optional<std::string> desktopFolder();

// The application-menu folder for a new entry. A fresh account often has
// none yet, and the XDG base directories ask a writer to make it, private to
// the user; a home that does not exist is never made. Null when it cannot be.
std::optional<std::string> makeStartMenuFolder();

// The user's home directory; empty when it is not known.
std::string homeDirectory();

} // namespace quorliner
