#pragma once

// Fixtures of the set-up's tests: a small installation medium, a home
// directory of its own (so no test touches the real one), recorders for what
// an installation reports, and a reader of desktop entries that undoes their
// quoting as a desktop does.

#include "language/LanguageTable.h"
#include "setup/Installer.h"
#include "setup/SetupPrompter.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorliner::testing {

// Sets environment variables for one scope and restores them.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

    // Null unsets the variable.
    void set(const std::string& name, const std::optional<std::string>& value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// A home of its own with an application-menu folder and a desktop, and a
// medium beside it; English texts.
class SetupFixture : public ::testing::Test {
protected:
    SetupFixture()
    {
        home = root.makeDirectory("home");
        menu = root.makeDirectory("home/.local/share/applications");
        desktop = root.makeDirectory("home/Desktop");
        medium = root.makeDirectory("medium");
        environment.set("HOME", home);
        environment.set("XDG_DATA_HOME", std::nullopt);
        environment.set("XDG_DESKTOP_DIR", std::nullopt);
        environment.set("XDG_CONFIG_HOME", root / "config");
        InitLanguage(LanguageEnglish, kSetupLanguageRowCount, kSetupLanguageTable, LanguageEnglish);
    }

    // Files on the medium and the list that names them (lines as given).
    void makeMedium(const std::vector<std::pair<std::string, std::string>>& files, const std::string& listName,
                    const std::string& listText) const
    {
        for (const auto& [name, bytes] : files)
            root.write("medium/" + name, bytes);
        root.write("medium/" + listName, listText);
    }

    std::string menuEntry() const { return menu + "/Quorliner V2.11.desktop"; }
    std::string desktopEntry() const { return desktop + "/Quorliner V2.11.desktop"; }

    TempDir root;
    ScopedEnvironment environment;
    std::string home;
    std::string menu;
    std::string desktop;
    std::string medium;
};

inline bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

inline bool isDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What an installation reported, in order.
class RecordingReporter final : public InstallReporter {
public:
    void status(const std::string& text) override { statuses.push_back(text); }
    void bar(int position) override
    {
        bars.push_back(position);
        if (onBar)
            onBar(position);
    }
    void message(const std::string& text) override { messages.push_back(text); }

    std::vector<std::string> statuses;
    std::vector<int> bars;
    std::vector<std::string> messages;
    std::function<void(int)> onBar;
};

// Records messages and questions; questions take the queued answers
// (Cancel when none is left).
class RecordingPrompter final : public SetupPrompter {
public:
    void message(const std::string& text) override { messages.push_back(text); }
    PromptAnswer ask(const std::string& text) override
    {
        questions.push_back(text);
        if (answers.empty())
            return PromptAnswer::Cancel;
        const PromptAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::deque<PromptAnswer> answers;
};

// The keys of a desktop entry's group with their string escapes undone.
inline std::map<std::string, std::string> readDesktopEntry(const std::string& path)
{
    std::map<std::string, std::string> keys;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '[' || line.front() == '#' || equals == std::string::npos)
            continue;
        std::string value;
        for (std::size_t i = equals + 1; i < line.size(); ++i) {
            if (line[i] != '\\' || i + 1 == line.size()) {
                value += line[i];
                continue;
            }
            const char next = line[++i];
            value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        }
        keys[line.substr(0, equals)] = value;
    }
    return keys;
}

// The arguments an Exec= value (its string escapes already undone) starts,
// read as a desktop reads them: blanks separate arguments, double quotes
// group them with \", \`, \$ and \\ escaped inside, "%%" is one "%".
// Null for a value a desktop would reject.
inline std::optional<std::vector<std::string>> parseExec(const std::string& exec)
{
    std::vector<std::string> argv;
    std::string current;
    bool inArgument = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == ' ') {
            if (inArgument)
                argv.push_back(current);
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '%') {
            if (i + 1 == exec.size() || exec[i + 1] != '%')
                return std::nullopt;  // a field code: no path of ours makes one
            current += '%';
            ++i;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i == exec.size())
                    return std::nullopt;
                if (exec[i] == '"')
                    break;
                if (exec[i] == '\\' && i + 1 < exec.size() && std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos)
                    ++i;
                else if (std::string_view("`$\\").find(exec[i]) != std::string_view::npos)
                    return std::nullopt;  // must have been escaped
                if (exec[i] == '%') {
                    if (i + 1 == exec.size() || exec[i + 1] != '%')
                        return std::nullopt;
                    ++i;
                }
                current += exec[i];
            }
        } else if (std::string_view("\t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos) {
            return std::nullopt;  // reserved outside quotes
        } else {
            current += c;
        }
    }
    if (inArgument)
        argv.push_back(current);
    return argv;
}

// Runs `program` with `arguments` (no shell in between) and gives its exit
// status; -1 when it could not be run.
inline int runProgram(const std::string& program, const std::vector<std::string>& arguments, bool quiet = true)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (quiet) {
            ::close(STDOUT_FILENO);
            ::close(STDERR_FILENO);
        }
        ::execvp(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace quorliner::testing
