#include "fileview/FileViewIds.h"

#include "framework/Menus.h"

namespace quorliner {

namespace {

using M = MenuEntry;

// The "Search in ..." submenu holds one separator: the current file goes
// above it, the remembered paths and patterns below.
std::vector<MenuEntry> viewMenu(const char* copy, const char* searchIn, const char* markAll, const char* color,
                                const char* font)
{
    return {M::popup("", {M::item(kViewCopyCommand, copy), M::popup(searchIn, {M::separator()}), M::separator(),
                          M::item(kViewMarkAllCommand, markAll), M::separator(),
                          M::item(kViewChangeColorCommand, color), M::item(kViewChangeFontCommand, font)})};
}

} // namespace

void registerFileViewMenus()
{
    static const bool registered = [] {
        registerMenu(kViewMenuGerman,
                     viewMenu("Kopieren", "Suche in ...", "Alles markieren", "Farben ändern", "Font ändern "));
        registerMenu(kViewMenuEnglish, viewMenu("Copy", "Search in ...", "Mark all", "Change Color", "Change Font "));
        return true;
    }();
    (void)registered;
}

} // namespace quorliner
