#include "platform/Paths.h"

#include <cerrno>
#include <climits>
#include <unistd.h>
#include <vector>

namespace quorliner::platform {

std::string joinPath(std::string_view directory, std::string_view name)
{
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    path.append(directory);
    if (!endsWithSeparator(directory))
        path.push_back(kPathSeparator);
    path.append(name);
    return path;
}

std::string fullPath(std::string_view path)
{
    std::string absolute;
    if (path.empty() || path.front() != kPathSeparator) {
        absolute = currentDirectory();
        absolute.push_back(kPathSeparator);
    }
    absolute.append(path);

    // Segments are resolved on the text alone: "a/link/.." is "a", whatever
    // "link" points to, as the user typed it.
    std::vector<std::string_view> segments;
    std::string_view rest(absolute);
    while (!rest.empty()) {
        const std::size_t end = rest.find(kPathSeparator);
        const std::string_view segment = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }

    std::string result;
    result.reserve(absolute.size());
    for (const std::string_view segment : segments) {
        result.push_back(kPathSeparator);
        result.append(segment);
    }
    if (result.empty() || endsWithSeparator(path))
        result.push_back(kPathSeparator);
    return result;
}

std::string programDirectory()
{
    std::string target(PATH_MAX, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
        if (length < 0)
            return joinPath(currentDirectory(), "");
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    // Everything after the last separator is the program's file name (and
    // a " (deleted)" mark when the file was replaced while running).
    const std::size_t last = target.rfind(kPathSeparator);
    if (last == std::string::npos)
        return std::string(kPathSeparatorText);
    target.resize(last + 1);
    return target;
}

std::string currentDirectory()
{
    std::string directory(PATH_MAX, '\0');
    for (;;) {
        if (getcwd(directory.data(), directory.size()) != nullptr) {
            directory.resize(directory.find('\0'));
            return directory;
        }
        if (errno != ERANGE)
            break;
        directory.resize(directory.size() * 2);
    }
    // The current directory has been removed or cannot be named; the root
    // is the one directory that always exists.
    return std::string(kPathSeparatorText);
}

} // namespace quorliner::platform
