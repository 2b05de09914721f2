#include "platform/DesktopApps.h"

#include "platform/FileSystem.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include <pwd.h>
#include <unistd.h>

namespace quorliner::platform {

namespace {

// Desktop files are small; a larger one is read only this far.
constexpr std::size_t kMaxKeyFileBytes = std::size_t{4} << 20;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string homeDirectory()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return {};
}

std::vector<std::string> splitList(std::string_view text, char separator)
{
    std::vector<std::string> items;
    while (!text.empty()) {
        const std::size_t end = text.find(separator);
        const std::string_view item = text.substr(0, end);
        if (!item.empty())
            items.emplace_back(item);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return items;
}

// Relative entries of the XDG lists are to be ignored.
std::vector<std::string> absoluteOnly(std::vector<std::string> paths)
{
    std::erase_if(paths, [](const std::string& path) { return !path.starts_with('/'); });
    return paths;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The escapes of a key file's string values.
std::string unescapeValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default:
            // Not a string escape: kept for the Exec quoting to undo.
            out += '\\';
            out += next;
            break;
        }
    }
    return out;
}

// The groups of a key file ("[Group]", then "Key=Value" lines), each key
// with its first value; localized keys ("Name[de]") and comments are left
// out.
using KeyFile = std::map<std::string, std::map<std::string, std::string>, std::less<>>;

std::optional<KeyFile> readKeyFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::string bytes;
    char buffer[1 << 14];
    while (bytes.size() < kMaxKeyFileBytes) {
        stream.read(buffer, sizeof buffer);
        if (stream.gcount() <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(stream.gcount()));
    }

    KeyFile groups;
    std::map<std::string, std::string>* group = nullptr;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = trimmed(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            group = close == std::string_view::npos ? nullptr : &groups[std::string(line.substr(1, close - 1))];
            continue;
        }
        const std::size_t equals = line.find('=');
        if (group == nullptr || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        if (key.find('[') != std::string_view::npos)
            continue;
        group->emplace(std::string(key), unescapeValue(trimmed(line.substr(equals + 1))));
    }
    return groups;
}

const std::string* valueOf(const KeyFile& file, std::string_view group, std::string_view key)
{
    const auto found = file.find(group);
    if (found == file.end())
        return nullptr;
    const auto value = found->second.find(std::string(key));
    return value == found->second.end() ? nullptr : &value->second;
}

bool isTrue(const std::string* value)
{
    return value != nullptr && *value == "true";
}

bool executableExists(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0;
    for (const std::string& directory : splitList(environment("PATH"), ':')) {
        if (::access((directory + "/" + program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

class Associations {
public:
    explicit Associations(const DesktopDirectories& directories) : m_directories(directories)
    {
        std::vector<std::string> listDirectories;
        if (!directories.configHome.empty())
            listDirectories.push_back(directories.configHome);
        listDirectories.insert(listDirectories.end(), directories.configDirs.begin(), directories.configDirs.end());
        for (const std::string& data : applicationDirectories())
            listDirectories.push_back(data);
        for (const std::string& directory : listDirectories) {
            for (const std::string& desktop : directories.desktops)
                addListFile(directory + "/" + desktop + "-mimeapps.list");
            addListFile(directory + "/mimeapps.list");
        }
        for (const std::string& directory : applicationDirectories()) {
            if (std::optional<KeyFile> cache = readKeyFile(directory + "/mimeinfo.cache"))
                m_caches.push_back(std::move(*cache));
        }
    }

    std::optional<DesktopApplication> find(const std::vector<std::string>& mimeTypes)
    {
        // The defaults of the type and of every type it derives from come
        // before any application that merely takes the type.
        for (const std::string& type : mimeTypes) {
            for (const KeyFile& list : m_lists) {
                if (auto application = firstInstalled(valueOf(list, "Default Applications", type)))
                    return application;
            }
        }
        for (const std::string& type : mimeTypes) {
            std::set<std::string> removed;
            for (const KeyFile& list : m_lists) {
                if (const std::string* ids = valueOf(list, "Removed Associations", type)) {
                    for (std::string& id : splitList(*ids, ';'))
                        removed.insert(std::move(id));
                }
                if (auto application = firstInstalled(valueOf(list, "Added Associations", type), &removed))
                    return application;
            }
            for (const KeyFile& cache : m_caches) {
                if (auto application = firstInstalled(valueOf(cache, "MIME Cache", type), &removed))
                    return application;
            }
        }
        return std::nullopt;
    }

private:
    std::vector<std::string> applicationDirectories() const
    {
        std::vector<std::string> directories;
        if (!m_directories.dataHome.empty())
            directories.push_back(m_directories.dataHome + "/applications");
        for (const std::string& data : m_directories.dataDirs)
            directories.push_back(data + "/applications");
        return directories;
    }

    void addListFile(const std::string& path)
    {
        if (std::optional<KeyFile> list = readKeyFile(path))
            m_lists.push_back(std::move(*list));
    }

    std::optional<DesktopApplication> firstInstalled(const std::string* ids,
                                                     const std::set<std::string>* removed = nullptr) const
    {
        if (ids == nullptr)
            return std::nullopt;
        for (const std::string& id : splitList(*ids, ';')) {
            if (removed != nullptr && removed->contains(id))
                continue;
            if (auto application = installed(id))
                return application;
        }
        return std::nullopt;
    }

    // The first entry of that name in the application directories decides,
    // also when it is hidden.
    std::optional<DesktopApplication> installed(const std::string& id) const
    {
        if (id.find('/') != std::string::npos || !id.ends_with(".desktop"))
            return std::nullopt;
        for (const std::string& directory : applicationDirectories()) {
            const std::string path = directory + "/" + id;
            if (!fileExists(path))
                continue;
            const std::optional<KeyFile> entry = readKeyFile(path);
            if (!entry)
                return std::nullopt;
            const std::string* exec = valueOf(*entry, "Desktop Entry", "Exec");
            const std::string* tryExec = valueOf(*entry, "Desktop Entry", "TryExec");
            if (exec == nullptr || isTrue(valueOf(*entry, "Desktop Entry", "Hidden"))
                || (tryExec != nullptr && !executableExists(*tryExec)))
                return std::nullopt;
            std::optional<std::vector<std::string>> command = parseDesktopExec(*exec);
            if (!command || command->empty())
                return std::nullopt;
            return DesktopApplication{path, std::move(*command), isTrue(valueOf(*entry, "Desktop Entry", "Terminal"))};
        }
        return std::nullopt;
    }

    const DesktopDirectories& m_directories;
    std::vector<KeyFile> m_lists;
    std::vector<KeyFile> m_caches;
};

} // namespace

DesktopDirectories DesktopDirectories::fromEnvironment()
{
    const std::string home = homeDirectory();
    DesktopDirectories directories;
    directories.configHome = environment("XDG_CONFIG_HOME");
    if (!directories.configHome.starts_with('/'))
        directories.configHome = home.empty() ? std::string() : home + "/.config";
    directories.configDirs = absoluteOnly(splitList(environment("XDG_CONFIG_DIRS"), ':'));
    if (directories.configDirs.empty())
        directories.configDirs = {"/etc/xdg"};
    directories.dataHome = environment("XDG_DATA_HOME");
    if (!directories.dataHome.starts_with('/'))
        directories.dataHome = home.empty() ? std::string() : home + "/.local/share";
    directories.dataDirs = absoluteOnly(splitList(environment("XDG_DATA_DIRS"), ':'));
    if (directories.dataDirs.empty())
        directories.dataDirs = {"/usr/local/share", "/usr/share"};
    for (std::string desktop : splitList(environment("XDG_CURRENT_DESKTOP"), ':')) {
        for (char& c : desktop) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        directories.desktops.push_back(std::move(desktop));
    }
    return directories;
}

std::optional<std::vector<std::string>> parseDesktopExec(std::string_view exec)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    // Whether the word is one field code and nothing else.
    bool fieldCodeOnly = false;
    bool fieldCodeInside = false;
    const auto endWord = [&] {
        if (!inWord)
            return true;
        if (fieldCodeInside && !fieldCodeOnly)
            return false;
        if (!fieldCodeOnly)
            words.push_back(word);
        word.clear();
        inWord = false;
        fieldCodeOnly = false;
        fieldCodeInside = false;
        return true;
    };
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                word += exec[++i];
            } else {
                word += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            if (!endWord())
                return std::nullopt;
            continue;
        }
        const bool startsWord = !inWord;
        inWord = true;
        if (c == '"') {
            quoted = true;
            continue;
        }
        if (c == '%' && i + 1 < exec.size()) {
            const char code = exec[++i];
            if (code == '%') {
                word += '%';
                continue;
            }
            const bool endsWord = i + 1 == exec.size() || exec[i + 1] == ' ' || exec[i + 1] == '\t';
            fieldCodeInside = true;
            fieldCodeOnly = startsWord && endsWord;
            continue;
        }
        word += c;
    }
    if (quoted || !endWord())
        return std::nullopt;
    return words;
}

std::optional<DesktopApplication> defaultApplication(const std::vector<std::string>& mimeTypes,
                                                     const DesktopDirectories& directories)
{
    return Associations(directories).find(mimeTypes);
}

} // namespace quorliner::platform
