#pragma once

#include "config/ConfigReporter.h"
#include "config/QvConfig.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// A configuration whose program directory is a fresh directory with an
// empty "hilight.txt", so that creating it reports nothing.
struct ConfigFixture {
    TempDir programDir;
    RecordingReporter reporter;
    std::unique_ptr<CQvConfig> config;

    ConfigFixture()
    {
        writeFile(programDir.file("hilight.txt"), "");
        config = std::make_unique<CQvConfig>(testSystemColors(), programDir.directory(), reporter);
    }

    std::unique_ptr<CQvConfig> freshConfig()
    {
        return std::make_unique<CQvConfig>(testSystemColors(), programDir.directory(),
                                           reporter);
    }
};

} // namespace quorliner::testing
