#include "results/ResultMenus.h"

#include "framework/Menus.h"
#include "results/ResultIds.h"

namespace quorliner {

namespace {

using M = MenuEntry;

void registerFileListMenus()
{
    registerMenu(kFileListMenuGerman,
                 {M::popup("", {M::item(kFileListFontCommand, "Font ändern   "),
                                M::item(kFileListColorCommand, "Farben ändern "),
                                M::popup("Sortierung nach ",
                                         {M::item(kSortNone, "Keine"), M::separator(),
                                          M::item(kSortByName, "Dateiname"),
                                          M::item(kSortByHitCount, "Anzahl der Fundstellen"),
                                          M::item(kSortBySize, "Dateigröße"),
                                          M::item(kSortByLastWrite, "Datum der letzten Änderung"),
                                          M::item(kSortByCreation, "Erstellungsdatum")}),
                                M::separator(), M::item(kOpenInEditorCommand, "Im Editor öffnen"),
                                M::item(kOpenFolderCommand, "Ordner öffnen"), M::separator(),
                                M::item(kFileListCopyAllCommand, "Alle kopieren")})});
    registerMenu(kFileListMenuEnglish,
                 {M::popup("", {M::item(kFileListFontCommand, "Change Font"),
                                M::item(kFileListColorCommand, "Change Color "),
                                M::popup("Sort by", {M::item(kSortNone, "None"), M::separator(),
                                                     M::item(kSortByName, "Filename"),
                                                     M::item(kSortByHitCount, "Search Hit Count"),
                                                     M::item(kSortBySize, "Filesize"),
                                                     M::item(kSortByLastWrite, "Last Write Date"),
                                                     M::item(kSortByCreation, "Creation Date")}),
                                M::separator(), M::item(kOpenInEditorCommand, "Open in Editor"),
                                M::item(kOpenFolderCommand, "Open Containing Folder"), M::separator(),
                                M::item(kFileListCopyAllCommand, "Copy all")})});
}

void registerHitListMenus()
{
    registerMenu(kHitListMenuGerman,
                 {M::popup("", {M::item(kHitListColorCommand, "Farbe ändern"), M::item(kHitListFontCommand, "Font ändern"),
                                M::separator(), M::item(kOpenInEditorCommand, "Im Editor öffnen"),
                                M::item(kOpenFolderCommand, "Ordner öffnen"), M::separator(),
                                M::item(kHitListCopyAllCommand, "Alle kopieren")})});
    registerMenu(kHitListMenuEnglish,
                 {M::popup("", {M::item(kHitListColorCommand, "Change Color"), M::item(kHitListFontCommand, "Change Font"),
                                M::separator(), M::item(kOpenInEditorCommand, "Open in Editor"),
                                M::item(kOpenFolderCommand, "Open Containing Folder"), M::separator(),
                                M::item(kHitListCopyAllCommand, "Copy all")})});
}

} // namespace

void registerResultMenus()
{
    static const bool registered = [] {
        registerFileListMenus();
        registerHitListMenus();
        return true;
    }();
    (void)registered;
}

} // namespace quorliner
