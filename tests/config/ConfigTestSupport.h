#pragma once

#include "config/ConfigReporter.h"
#include "config/QvConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace quorliner::testing {

class RecordingReporter : public ConfigReporter {
public:
    void reportMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// Classic desktop colours with six that no static slot holds: the free
// slots become 16 desktop, 17 active caption (also the highlight), 18
// inactive caption (also menu, borders, button face), 19 button shadow,
// 20 grey text, 21 inactive caption text.
inline SystemColors testSystemColors()
{
    return {{
        {192, 192, 192}, {58, 110, 165}, {48, 140, 198}, {239, 239, 239}, {239, 239, 239},
        {255, 255, 255}, {0, 0, 0},      {0, 0, 0},      {0, 0, 0},       {255, 255, 255},
        {239, 239, 239}, {239, 239, 239}, {128, 128, 128}, {48, 140, 198}, {255, 255, 255},
        {239, 239, 239}, {160, 160, 160}, {109, 109, 109}, {0, 0, 0},      {30, 30, 30},
    }};
}

inline const ScreenRect kDesktop{0, 0, 1024, 768};

// A fresh directory for one test, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qconfig-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir()
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::string& path() const { return m_path; }
    // As the program directory is handed over: with a trailing separator.
    std::string directory() const { return m_path + "/"; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Runs the test inside `directory` and returns to where it was.
class CurrentDirectoryGuard {
public:
    explicit CurrentDirectoryGuard(const std::string& directory) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(directory);
    }
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;
    ~CurrentDirectoryGuard() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool runningAsRoot() { return ::geteuid() == 0; }

// A configuration whose program directory is a fresh directory with an
// empty "hilight.txt", so that creating it reports nothing.
struct ConfigFixture {
    TempDir programDir;
    RecordingReporter reporter;
    std::unique_ptr<CQvConfig> config;

    ConfigFixture()
    {
        writeBytes(programDir.file("hilight.txt"), "");
        config = std::make_unique<CQvConfig>(testSystemColors(), programDir.directory(), reporter);
    }

    std::unique_ptr<CQvConfig> freshConfig()
    {
        return std::make_unique<CQvConfig>(testSystemColors(), programDir.directory(),
                                           reporter);
    }
};

} // namespace quorliner::testing
