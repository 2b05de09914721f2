#include "setup/ShellLink.h"

#include "config/ReplaceFile.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include <sys/stat.h>

namespace quorliner {

namespace {

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        unsigned minimum = 0;
        unsigned code = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            minimum = 0x10000;
            code = lead & 0x07u;
        } else if (lead >= 0xE0) {
            length = lead <= 0xEF ? 3 : 0;
            minimum = 0x800;
            code = lead & 0x0Fu;
        } else if (lead >= 0xC2) {
            length = 2;
            minimum = 0x80;
            code = lead & 0x1Fu;
        } else if (lead >= 0x80) {
            length = 0;
        }
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// What a string value of an entry can hold: UTF-8 without control
// characters, except the three that have escapes.
bool carriable(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F)
            return false;
    }
    return isValidUtf8(text);
}

// The escapes of a string value. Blanks at either end are escaped too:
// readers trim them.
std::string escapeValue(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case ' ': out += i == 0 || i + 1 == text.size() ? "\\s" : " "; break;
        default: out += c; break;
        }
    }
    return out;
}

bool needsQuotes(std::string_view argument)
{
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    return argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
}

std::string quoteArgument(std::string_view argument)
{
    std::string out;
    const bool quoted = needsQuotes(argument);
    if (quoted)
        out += '"';
    for (const char c : argument) {
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        out += c;
        // A field code starts with "%"; a literal one is doubled.
        if (c == '%')
            out += '%';
    }
    if (quoted)
        out += '"';
    return out;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Set by the desktop's own configuration of the user's directories, as
// `XDG_DESKTOP_DIR="$HOME/Desktop"`; empty when it does not say.
std::string configuredDesktop(const std::string& home)
{
    std::string configHome = environment("XDG_CONFIG_HOME");
    if (configHome.empty() || configHome.front() != platform::kPathSeparator)
        configHome = home.empty() ? std::string() : platform::joinPath(home, ".config");
    if (configHome.empty())
        return {};
    std::ifstream in(platform::joinPath(configHome, "user-dirs.dirs"));
    std::string line;
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
    while (std::getline(in, line)) {
        if (!line.starts_with(kKey))
            continue;
        std::string value = line.substr(kKey.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME"))
            value = home + value.substr(5);
        return value;
    }
    return {};
}

std::optional<std::string> existingFolder(const std::string& path)
{
    if (path.empty() || path.front() != platform::kPathSeparator || !platform::directoryExists(path))
        return std::nullopt;
    return path;
}

// Where the application-menu entries go; empty when no home says it.
std::string startMenuPath()
{
    std::string dataHome = environment("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != platform::kPathSeparator) {
        const std::string home = homeDirectory();
        if (home.empty() || home.front() != platform::kPathSeparator || !platform::directoryExists(home))
            return {};
        dataHome = platform::joinPath(home, ".local/share");
    }
    return platform::joinPath(dataHome, "applications");
}

// Makes the missing levels of an absolute `path`, each readable by the user
// alone.
void makePrivateDirectories(const std::string& path)
{
    std::size_t end = 0;
    while (end != std::string::npos) {
        end = path.find(platform::kPathSeparator, end + 1);
        const std::string level = path.substr(0, end);
        if (!platform::directoryExists(level) && ::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            return;
    }
}

} // namespace

std::string homeDirectory()
{
    return environment("HOME");
}

ShellLink programShellLink(const std::string& programDirectory, const std::string& programName,
                           const std::string& workingDirectory, const std::string& title)
{
    return {platform::joinPath(programDirectory, programName), {}, workingDirectory, title,
            platform::joinPath(programDirectory, kProgramIconName)};
}

std::optional<std::string> execValue(const std::vector<std::string>& argv)
{
    std::string command;
    for (const std::string& argument : argv) {
        if (!carriable(argument))
            return std::nullopt;
        if (!command.empty())
            command += ' ';
        command += quoteArgument(argument);
    }
    return escapeValue(command);
}

std::optional<std::string> formatDesktopEntry(const ShellLink& link)
{
    std::vector<std::string> argv{link.target};
    argv.insert(argv.end(), link.arguments.begin(), link.arguments.end());
    const std::optional<std::string> exec = execValue(argv);
    if (!exec || !carriable(link.workingDirectory) || !carriable(link.icon) || !carriable(link.name))
        return std::nullopt;

    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n";
    entry += "Name=" + escapeValue(link.name) + "\n";
    entry += "Exec=" + *exec + "\n";
    if (!link.workingDirectory.empty())
        entry += "Path=" + escapeValue(link.workingDirectory) + "\n";
    if (!link.icon.empty())
        entry += "Icon=" + escapeValue(link.icon) + "\n";
    entry += "Terminal=false\n"
             "Categories=Utility;\n";
    return entry;
}

bool WriteShellLink(const ShellLink& link, const std::string& linkFile)
{
    const std::optional<std::string> entry = formatDesktopEntry(link);
    if (!entry || replaceFile(linkFile, *entry))
        return false;
    // Desktops start an entry from the desktop folder only when it is
    // executable; whoever may read it may start it.
    struct stat info {};
    if (::stat(linkFile.c_str(), &info) == 0) {
        const mode_t readable = info.st_mode & 0444;
        ::chmod(linkFile.c_str(), (info.st_mode & 07777) | (readable >> 2));
    }
    return true;
}

bool copyLink(const std::string& linkFile, const std::string& destination)
{
    return platform::copyFile(linkFile, destination, false) == platform::FileError::None;
}

void copyLinkInto(const std::string& linkFile, const std::optional<std::string>& folder)
{
    if (folder)
        copyLink(linkFile, platform::joinPath(*folder, kMenuEntryName));
}

std::optional<std::string> startMenuFolder()
{
    return existingFolder(startMenuPath());
}

std::optional<std::string> makeStartMenuFolder()
{
    const std::string path = startMenuPath();
    if (path.empty())
        return std::nullopt;
    makePrivateDirectories(path);
    return existingFolder(path);
}

std::optional<std::string> desktopFolder()
{
    const std::string home = homeDirectory();
    std::string desktop = environment("XDG_DESKTOP_DIR");
    if (desktop.empty())
        desktop = configuredDesktop(home);
    if (desktop.empty() && !home.empty())
        desktop = platform::joinPath(home, "Desktop");
    return existingFolder(desktop);
}

} // namespace quorliner
