#pragma once

// Opening a found file in the user's editor at a hit, and its folder in the
// desktop's file manager. What runs is an argument vector (the editor
// command of the settings, or the desktop's default application); a command
// that cannot be started is told in a message box naming it. Nothing waits
// for the started program.

#include "platform/EditorCommand.h"

#include <string>
#include <string_view>

class QWidget;

namespace quorliner {

class CQvConfig;
class FoundFile;
struct SearchHit;

// The place of a hit: its line, and its column counted in characters of
// the line (bytes in DOS text). A hit whose stored text does not reach back
// to the start of its line finds the start in the file.
platform::EditorTarget hitTarget(const FoundFile& file, const SearchHit& hit, bool dosText);
// A file row opens at its first hit, or at its top when it has none.
platform::EditorTarget fileTarget(const FoundFile& file, bool dosText);

// The command that opens `target`: the configuration's editor command, or,
// when that is empty, the desktop's choice for the file's type.
platform::EditorCommand editorCommandFor(const CQvConfig& config, const platform::EditorTarget& target);

// What is wrong with an editor command as the user typed it, as the user is
// told; empty when it can be used (an empty command leaves the choice to the
// desktop).
std::string editorCommandProblem(std::string_view command);

// Runs the command for `target`; false (after a message box over `parent`)
// when the setting cannot be used or the program cannot be started.
bool openInEditor(QWidget* parent, const CQvConfig& config, const platform::EditorTarget& target);
// Opens `directory` with the desktop's opener, which shows it in the file
// manager.
bool openFolder(QWidget* parent, const std::string& directory);

} // namespace quorliner
