#pragma once

// The file view's context menu (German and English) and its texts: the
// menu as it opens for what the view holds, with "Search in ..." offering
// the current file and the remembered paths and patterns.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QMenu;
class QWidget;

namespace quorliner {

// What the menu shows.
struct ViewMenuState {
    bool textLoaded = false;
    // A file is shown that the editor can open.
    bool canOpenInEditor = false;
    // A finished selection, and whether it lies on one line.
    bool hasSelection = false;
    bool oneLineSelection = false;
    // The selected text of a one-line selection (native text).
    std::string selectedText;
    // The remembered entries, newest first; the menu offers three of each.
    std::vector<std::string> patterns;
    std::vector<std::string> paths;
};

// Registers menus 1144 and 1254; idempotent.
void registerFileViewMenus();

// A text of group 1136 in the current language; empty when it has none.
std::string viewText(int item);

std::unique_ptr<QMenu> makeViewContextMenu(const ViewMenuState& state, QWidget* parent);

// The pattern and the path that remembered-search command 1282 … 1290
// stands for; none when the entries do not reach it.
std::optional<std::pair<std::string, std::string>> rememberedSearch(int command, std::vector<std::string> patterns,
                                                                    std::vector<std::string> paths);

} // namespace quorliner
