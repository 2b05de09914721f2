#pragma once

// A fresh directory for one test's fixture, and reading and writing whole
// files in it.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorliner::testing {

namespace detail {

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

// Directories without permissions hide what is below them; open them
// top-down before anything is removed.
inline void makeRemovable(const std::string& directory)
{
    std::error_code ignored;
    ::chmod(directory.c_str(), 0700);
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
            makeRemovable(entry.path());
    }
}

} // namespace detail

// Removes a tree of any depth, unreadable subdirectories included.
inline void removeTree(const std::string& path)
{
    detail::makeRemovable(path);
    // Depth first, and nftw reopens directories beyond its descriptor limit,
    // so very deep trees go too.
    ::nftw(path.c_str(), detail::removeEntry, 32, FTW_DEPTH | FTW_PHYS);
}

// The names in `directory`, sorted: what a test expects to be left there.
inline std::vector<std::string> namesIn(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Made with mkdtemp and removed with everything in it when the test ends.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorliner-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() { removeTree(m_path); }

    // Without a trailing separator.
    const std::string& path() const { return m_path; }
    // As a program directory is handed over: with a trailing separator.
    std::string directory() const { return m_path + "/"; }
    std::string file(std::string_view relative) const { return m_path + "/" + std::string(relative); }
    std::string operator/(std::string_view relative) const { return file(relative); }

    // Writes `bytes` to the relative path, making its directories, and
    // gives its path.
    std::string write(std::string_view relative, std::string_view bytes) const
    {
        const std::string path = file(relative);
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            throw std::runtime_error("cannot create " + path);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (put <= 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        ::close(fd);
        return path;
    }

    // Makes the relative directory and what leads to it; gives its path.
    std::string makeDirectory(std::string_view relative) const
    {
        const std::string path = file(relative);
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        return path;
    }

private:
    std::string m_path;
};

} // namespace quorliner::testing
