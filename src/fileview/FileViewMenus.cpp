#include "fileview/FileViewMenus.h"

#include "fileview/FileViewIds.h"
#include "framework/Menus.h"
#include "language/LanguageTable.h"

#include <QMenu>

namespace quorliner {

namespace {

using M = MenuEntry;

// Menu texts show "&" as a mnemonic mark; a path or a selected text shows
// it as it is.
std::string menuText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        escaped += c;
        if (c == '&')
            escaped += '&';
    }
    return escaped;
}

void firstEntriesOnly(std::vector<std::string>& entries)
{
    if (entries.size() > static_cast<std::size_t>(kRememberedEntries))
        entries.resize(static_cast<std::size_t>(kRememberedEntries));
}

// The "Search in ..." submenu holds one separator: the current file goes
// above it, the remembered paths and patterns below.
std::vector<MenuEntry> viewMenu(const char* copy, const char* searchIn, const char* markAll, const char* editor,
                                const char* color, const char* font)
{
    return {M::popup("", {M::item(kViewCopyCommand, copy), M::popup(searchIn, {M::separator()}), M::separator(),
                          M::item(kViewMarkAllCommand, markAll), M::item(kViewOpenInEditorCommand, editor),
                          M::separator(), M::item(kViewChangeColorCommand, color),
                          M::item(kViewChangeFontCommand, font)})};
}

} // namespace

void registerFileViewMenus()
{
    static const bool registered = [] {
        registerMenu(kViewMenuGerman,
                     viewMenu("Kopieren", "Suche in ...", "Alles markieren", "Im Editor öffnen", "Farben ändern",
                              "Font ändern "));
        registerMenu(kViewMenuEnglish,
                     viewMenu("Copy", "Search in ...", "Mark all", "Open in Editor", "Change Color", "Change Font "));
        return true;
    }();
    (void)registered;
}
std::string viewText(int item)
{
    const char* text = LookupText(kViewTextGroup, item);
    return text == nullptr ? std::string() : std::string(text);
}

std::unique_ptr<QMenu> makeViewContextMenu(const ViewMenuState& state, QWidget* parent)
{
    registerFileViewMenus();
    std::unique_ptr<QMenu> menu = loadPopupMenu(menuResourceFor(kViewMenuGerman, kViewMenuEnglish), 0, parent);
    if (!menu)
        return menu;
    enableMenuCommand(menu.get(), kViewCopyCommand, state.textLoaded && state.hasSelection);
    enableMenuCommand(menu.get(), kViewOpenInEditorCommand, state.canOpenInEditor);
    QMenu* searchIn = submenuAt(menu.get(), 1);
    if (searchIn == nullptr)
        return menu;
    if (!state.textLoaded || !state.hasSelection || !state.oneLineSelection) {
        searchIn->menuAction()->setEnabled(false);
        return menu;
    }
    searchIn->setTitle(QString::fromStdString(viewText(kSearchForText) + menuText(state.selectedText)
                                              + viewText(kSearchForTailText)));
    const QList<QAction*> actions = searchIn->actions();
    insertMenuCommand(searchIn, kSearchInFileCommand, viewText(kActualFileText).c_str(),
                      actions.isEmpty() ? nullptr : actions.first());
    std::vector<std::string> patterns = state.patterns;
    std::vector<std::string> paths = state.paths;
    firstEntriesOnly(patterns);
    firstEntriesOnly(paths);
    for (std::size_t path = 0; path < paths.size(); ++path) {
        for (std::size_t pattern = 0; pattern < patterns.size(); ++pattern) {
            const int command = kSearchRememberedFirst + static_cast<int>(path) * kRememberedEntries
                + static_cast<int>(pattern);
            insertMenuCommand(searchIn, command, menuText(paths[path] + " ( " + patterns[pattern] + " )").c_str());
        }
    }
    return menu;
}

std::optional<std::pair<std::string, std::string>> rememberedSearch(int command, std::vector<std::string> patterns,
                                                                    std::vector<std::string> paths)
{
    firstEntriesOnly(patterns);
    firstEntriesOnly(paths);
    const int entry = command - kSearchRememberedFirst;
    if (entry < 0)
        return std::nullopt;
    const auto pattern = static_cast<std::size_t>(entry % kRememberedEntries);
    const auto path = static_cast<std::size_t>(entry / kRememberedEntries);
    if (pattern >= patterns.size() || path >= paths.size())
        return std::nullopt;
    return std::pair{patterns[pattern], paths[path]};
}

} // namespace quorliner
