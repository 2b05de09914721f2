#include "framework/Menus.h"

#include "framework/CommandTarget.h"
#include "language/LanguageTable.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

#include <map>

namespace quorliner {

namespace {

constexpr const char* kCommandProperty = "quorlinerCommand";

// Menus are built on the window thread only.
std::map<int, std::vector<MenuEntry>>& menuResources()
{
    static std::map<int, std::vector<MenuEntry>> resources;
    return resources;
}

QAction* makeCommandAction(QMenu* menu, int command, const char* text)
{
    auto* action = new QAction(QString::fromUtf8(text), menu);
    action->setProperty(kCommandProperty, command);
    return action;
}

void fillMenu(QMenu* menu, const std::vector<MenuEntry>& entries)
{
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::Item:
            menu->addAction(makeCommandAction(menu, entry.command, entry.text));
            break;
        case MenuEntry::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::Popup: {
            // Owned by the parent menu, as the action that opens it is.
            QMenu* submenu = menu->addMenu(QString::fromUtf8(entry.text));
            fillMenu(submenu, entry.children);
            break;
        }
        }
    }
}

} // namespace

void registerMenu(int resourceNumber, std::vector<MenuEntry> popups)
{
    menuResources()[resourceNumber] = std::move(popups);
}

bool hasMenu(int resourceNumber)
{
    return menuResources().count(resourceNumber) != 0;
}

int menuResourceFor(int germanResource, int englishResource)
{
    return CurrentLanguage() == LanguageGerman ? germanResource : englishResource;
}

std::unique_ptr<QMenu> loadPopupMenu(int resourceNumber, int popupIndex, QWidget* parent)
{
    const auto found = menuResources().find(resourceNumber);
    if (found == menuResources().end() || popupIndex < 0 || popupIndex >= static_cast<int>(found->second.size()))
        return nullptr;
    const MenuEntry& popup = found->second[static_cast<std::size_t>(popupIndex)];
    auto menu = std::make_unique<QMenu>(QString::fromUtf8(popup.text), parent);
    fillMenu(menu.get(), popup.children);
    return menu;
}

int menuCommand(const QAction* action)
{
    return action == nullptr ? 0 : action->property(kCommandProperty).toInt();
}

QAction* findMenuCommand(const QMenu* menu, int command)
{
    if (menu == nullptr || command == 0)
        return nullptr;
    for (QAction* action : menu->actions()) {
        if (menuCommand(action) == command)
            return action;
        if (QAction* inner = findMenuCommand(action->menu(), command))
            return inner;
    }
    return nullptr;
}

QMenu* submenuAt(const QMenu* menu, int position)
{
    if (menu == nullptr)
        return nullptr;
    const QList<QAction*> actions = menu->actions();
    if (position < 0 || position >= actions.size())
        return nullptr;
    return actions.at(position)->menu();
}

QAction* insertMenuCommand(QMenu* menu, int command, const char* text, QAction* before)
{
    QAction* action = makeCommandAction(menu, command, text);
    menu->insertAction(before, action);
    return action;
}

void checkMenuCommand(const QMenu* menu, int command, bool checked)
{
    if (QAction* action = findMenuCommand(menu, command)) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

void enableMenuCommand(const QMenu* menu, int command, bool enabled)
{
    if (QAction* action = findMenuCommand(menu, command))
        action->setEnabled(enabled);
}

bool trackPopupMenu(QMenu& menu, const QPoint& globalPosition, CommandTarget& receiver)
{
    return dispatchMenuChoice(menu.exec(globalPosition), receiver);
}

bool dispatchMenuChoice(const QAction* chosen, CommandTarget& receiver)
{
    const int command = menuCommand(chosen);
    if (command == 0)
        return false;
    receiver.executeCommand(command);
    return true;
}

} // namespace quorliner
