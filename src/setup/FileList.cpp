#include "setup/FileList.h"

#include "platform/Paths.h"

#include <fstream>
#include <string_view>

#include <sys/stat.h>

namespace quorliner {

namespace {

std::string_view trimmed(std::string_view line)
{
    constexpr std::string_view kBlanks = " \t\r";
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

} // namespace

std::optional<FileList> readFileList(const std::string& mediumDirectory, const std::string& listName)
{
    std::ifstream in(platform::joinPath(mediumDirectory, listName), std::ios::binary);
    if (!in)
        return std::nullopt;
    FileList list;
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view name = trimmed(line);
        if (name.empty())
            continue;
        InstallFileEntry entry;
        entry.source = platform::fullPath(platform::joinPath(mediumDirectory, name));
        entry.name = std::string(name);
        struct stat info {};
        if (::stat(entry.source.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return std::nullopt;
        entry.size = static_cast<std::uint64_t>(info.st_size);
        list.totalSize += entry.size;
        list.entries.push_back(std::move(entry));
    }
    if (in.bad())
        return std::nullopt;
    return list;
}

} // namespace quorliner
