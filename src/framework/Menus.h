#pragma once

// Menus by resource number. A resource is a menu bar of popups, kept as a
// table under its number; German and English menus are separate resources,
// and the code picks the number by the current language.

#include <QPoint>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace quorliner {

class CommandTarget;

struct MenuEntry {
    enum class Kind { Item, Separator, Popup };

    Kind kind = Kind::Item;
    int command = 0;
    const char* text = "";
    std::vector<MenuEntry> children;

    static MenuEntry item(int command, const char* text) { return {Kind::Item, command, text, {}}; }
    static MenuEntry separator() { return {Kind::Separator, 0, "", {}}; }
    static MenuEntry popup(const char* text, std::vector<MenuEntry> children)
    {
        return {Kind::Popup, 0, text, std::move(children)};
    }
};

// A resource is the list of its top-level popups. Registering a number again
// replaces its table.
void registerMenu(int resourceNumber, std::vector<MenuEntry> popups);
bool hasMenu(int resourceNumber);

// The German resource for language 0, the English one otherwise.
int menuResourceFor(int germanResource, int englishResource);

// A new menu made from popup `popupIndex` (0: "its first popup") of the
// resource; null when there is no such resource or popup.
std::unique_ptr<QMenu> loadPopupMenu(int resourceNumber, int popupIndex = 0, QWidget* parent = nullptr);

// The command number an action carries; 0 for separators and submenus.
int menuCommand(const QAction* action);
// The item with this command at any depth; null when there is none.
QAction* findMenuCommand(const QMenu* menu, int command);
// The submenu at a 0-based position, separators counted; null when that
// position holds no submenu.
QMenu* submenuAt(const QMenu* menu, int position);
// Adds an item with a command number; before `before`, or at the end.
QAction* insertMenuCommand(QMenu* menu, int command, const char* text, QAction* before = nullptr);
void checkMenuCommand(const QMenu* menu, int command, bool checked);
void enableMenuCommand(const QMenu* menu, int command, bool enabled);

// Runs the menu at a screen point and hands the chosen item's command to
// `receiver`; false when the menu was dismissed.
bool trackPopupMenu(QMenu& menu, const QPoint& globalPosition, CommandTarget& receiver);
// The second half of `trackPopupMenu`: the chosen action's command to
// `receiver`.
bool dispatchMenuChoice(const QAction* chosen, CommandTarget& receiver);

} // namespace quorliner
