#include "platform/EditorCommand.h"

#include "platform/DesktopApps.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace quorliner::platform {

namespace {

constexpr std::string_view kFilePlaceholder = "{file}";
constexpr std::array<std::string_view, 3> kPlaceholders = {kFilePlaceholder, "{line}", "{column}"};
constexpr std::string_view kOpener = "xdg-open";

// Editors that are told the line on their command line, by the base name of
// their program, with the words that follow it. Only forms that the
// editors document are listed; a column is given where they count it from 1.
struct LineAwareEditor {
    std::string_view program;
    std::string_view arguments;
};

constexpr LineAwareEditor kLineAwareEditors[] = {
    {"gedit", "+{line}:{column} {file}"},
    {"pluma", "+{line} {file}"},
    {"xed", "+{line} {file}"},
    {"gvim", "+{line} {file}"},
    {"emacs", "+{line}:{column} {file}"},
    {"emacsclient", "+{line}:{column} {file}"},
    {"kate", "-l {line} {file}"},
    {"kwrite", "--line {line} {file}"},
    {"geany", "-l {line} {file}"},
    {"code", "-g {file}:{line}:{column}"},
    {"code-oss", "-g {file}:{line}:{column}"},
    {"codium", "-g {file}:{line}:{column}"},
    {"vscodium", "-g {file}:{line}:{column}"},
    {"subl", "{file}:{line}:{column}"},
    {"sublime_text", "{file}:{line}:{column}"},
    {"zed", "{file}:{line}:{column}"},
};

constexpr std::string_view kShells[] = {"sh", "bash", "dash", "zsh", "ksh", "mksh", "fish", "csh", "tcsh"};

std::string_view baseName(std::string_view program)
{
    const std::size_t slash = program.rfind('/');
    return slash == std::string_view::npos ? program : program.substr(slash + 1);
}

// The script of "sh -c SCRIPT …": the first word after the options once one
// of them holds "c"; none for a program that is no shell.
const std::string* shellScript(const std::vector<std::string>& words)
{
    const std::string_view program = baseName(words.front());
    if (std::find(std::begin(kShells), std::end(kShells), program) == std::end(kShells))
        return nullptr;
    bool scriptOption = false;
    for (std::size_t k = 1; k < words.size(); ++k) {
        const std::string& word = words[k];
        if (word == "--")
            return scriptOption && k + 1 < words.size() ? &words[k + 1] : nullptr;
        const bool option = (word.starts_with('-') || word.starts_with('+')) && word.size() > 1;
        if (!option)
            return scriptOption ? &word : nullptr;
        if (word[0] == '-' && !word.starts_with("--") && word.find('c') != std::string::npos)
            scriptOption = true;
    }
    return nullptr;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A path that does not start with "/" would be read as an option when it
// starts with "-" or "+", and a relative name could not mean anything else.
std::string safePath(const std::string& path)
{
    return path.starts_with('/') ? path : "./" + path;
}

bool holdsPlaceholder(std::string_view word)
{
    for (const std::string_view placeholder : kPlaceholders) {
        if (word.find(placeholder) != std::string_view::npos)
            return true;
    }
    return false;
}

// Every placeholder of one word replaced, left to right; what a replacement
// puts in is never looked at again, so a path holding "{line}" stays as it
// is.
std::string expandWord(std::string_view word, const EditorTarget& target, bool& fileUsed)
{
    const std::array<std::string, 3> values = {safePath(target.path), std::to_string(target.line),
                                               std::to_string(target.column)};
    std::string out;
    std::size_t i = 0;
    while (i < word.size()) {
        bool replaced = false;
        for (std::size_t k = 0; k < kPlaceholders.size(); ++k) {
            if (word.substr(i).starts_with(kPlaceholders[k])) {
                out += values[k];
                i += kPlaceholders[k].size();
                fileUsed = fileUsed || k == 0;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += word[i++];
    }
    return out;
}

// The program stays as it is; the words after it get the target.
EditorCommand expandWords(std::vector<std::string> words, const EditorTarget& target)
{
    EditorCommand command;
    if (words.empty()) {
        command.error = EditorCommandError::Empty;
        return command;
    }
    if (holdsPlaceholder(words.front())) {
        command.error = EditorCommandError::PlaceholderInProgram;
        return command;
    }
    if (const std::string* script = shellScript(words);
        script != nullptr && script->find(kFilePlaceholder) != std::string::npos) {
        command.error = EditorCommandError::FileInShellScript;
        return command;
    }
    bool fileUsed = false;
    command.arguments.push_back(std::move(words.front()));
    for (std::size_t k = 1; k < words.size(); ++k)
        command.arguments.push_back(expandWord(words[k], target, fileUsed));
    if (!fileUsed)
        command.arguments.push_back(safePath(target.path));
    return command;
}

} // namespace

EditorCommand splitCommandWords(std::string_view command)
{
    EditorCommand result;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                word += c;
            continue;
        }
        if (quote == '"') {
            if (c == '"')
                quote = 0;
            else if (c == '\\' && i + 1 < command.size() && (command[i + 1] == '"' || command[i + 1] == '\\'))
                word += command[++i];
            else
                word += c;
            continue;
        }
        if (isBlank(c)) {
            if (inWord)
                result.arguments.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'' || c == '"')
            quote = c;
        else if (c == '\\' && i + 1 < command.size())
            word += command[++i];
        else
            word += c;
    }
    if (quote != 0) {
        result.arguments.clear();
        result.error = EditorCommandError::UnclosedQuote;
        return result;
    }
    if (inWord)
        result.arguments.push_back(std::move(word));
    if (result.arguments.empty())
        result.error = EditorCommandError::Empty;
    return result;
}

EditorCommand editorCommandFor(std::string_view commandTemplate, const EditorTarget& target)
{
    EditorCommand words = splitCommandWords(commandTemplate);
    if (words.error != EditorCommandError::None)
        return words;
    return expandWords(std::move(words.arguments), target);
}

std::string_view lineArgumentsOf(std::string_view program)
{
    const std::string_view name = baseName(program);
    for (const LineAwareEditor& editor : kLineAwareEditors) {
        if (editor.program == name)
            return editor.arguments;
    }
    return {};
}

EditorCommand defaultEditorCommand(const EditorTarget& target, const std::vector<std::string>& mimeTypes,
                                   const DesktopDirectories& directories)
{
    const std::optional<DesktopApplication> application = defaultApplication(mimeTypes, directories);
    // An editor that needs a terminal is left to the opener, which knows
    // how to give it one.
    if (!application || application->terminal)
        return openerCommand(target.path);
    const std::string_view lineArguments = lineArgumentsOf(application->command.front());
    if (lineArguments.empty())
        return openerCommand(target.path);
    std::vector<std::string> words = application->command;
    for (std::string& word : splitCommandWords(lineArguments).arguments)
        words.push_back(std::move(word));
    return expandWords(std::move(words), target);
}

EditorCommand openerCommand(const std::string& path)
{
    return EditorCommand{{std::string(kOpener), safePath(path)}, EditorCommandError::None};
}

} // namespace quorliner::platform
