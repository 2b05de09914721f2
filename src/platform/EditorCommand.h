#pragma once

// The command that opens a file at a line in the user's editor: a template
// the user writes, or, without one, the desktop's default application for the
// file. A command is always an argument vector, never a shell line, and the
// file is one argument of it that can neither become the program nor an
// option, whatever its name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorliner::platform {

// A place in a file.
struct EditorTarget {
    std::string path;
    std::int64_t line = 1;    // 1-based
    std::int64_t column = 1;  // 1-based, in characters
};

enum class EditorCommandError {
    None,
    Empty,                 // no program named
    UnclosedQuote,
    PlaceholderInProgram,  // {file}, {line} or {column} in the program's word
    FileInShellScript,     // {file} in the script of a shell's -c
};

struct EditorCommand {
    std::vector<std::string> arguments;  // the program first
    EditorCommandError error = EditorCommandError::None;
};

// The words of a command as a shell splits them, and nothing more: blanks
// separate words; '…' keeps what it holds as it stands; "…" too, except that
// a backslash takes the next " or \ literally; outside quotes a backslash
// takes the next character literally. Nothing is expanded: $, ;, |, *, ~ and
// ` are characters like any other.
EditorCommand splitCommandWords(std::string_view command);

// The command for `target` from a template: in every word after the
// program, {file} becomes the file's path, {line} and {column} the numbers.
// A template without {file} gets the path as its last word. A path that does
// not start with "/" is given as "./path", so no name starting with "-" or
// "+" reads as an option. A shell's -c script cannot hold {file}, since the
// shell would read the name as commands; the file goes after the script
// ("sh -c 'vi \"$1\"' sh {file}").
EditorCommand editorCommandFor(std::string_view commandTemplate, const EditorTarget& target);

// The words after the program by which a known editor is told the line (and
// the column where it takes one), as a template; empty when `program` (a
// path or a name) is not one of them.
std::string_view lineArgumentsOf(std::string_view program);

// How a file is opened without an editor command: the desktop's default
// application for the first of `mimeTypes` (the file's type, then the types
// it derives from) that has one. When that application is a known
// line-aware editor that runs in a window, it is started directly with the
// line; otherwise the desktop's own opener (xdg-open) opens the file.
struct DesktopDirectories;
EditorCommand defaultEditorCommand(const EditorTarget& target, const std::vector<std::string>& mimeTypes,
                                   const DesktopDirectories& directories);

// The desktop's opener for a file or a directory.
EditorCommand openerCommand(const std::string& path);

} // namespace quorliner::platform
