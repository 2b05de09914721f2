#pragma once

// The one settings object of the program: every persisted setting with its
// default, the colour palette and the 15 colour roles, the fonts as stored
// descriptions, the three history lists and the highlight rule sets.
// Created first at start-up, filled from the settings file, written back at
// exit.

#include "common/PtrList.h"
#include "config/ColorPalette.h"
#include "config/ConfigReporter.h"
#include "config/ConfigTypes.h"
#include "highlight/HighlightSet.h"

#include <array>
#include <atomic>
#include <string>
#include <string_view>

namespace quorliner {

inline constexpr int kColorRoleCount = 15;
inline constexpr int kColumnSettingCount = 8;
// The column widths of a configuration that has none stored.
inline constexpr std::array<int, kColumnSettingCount> kBuiltInColumnSettings{100, 20, 60, 110, 110, 50, 50, 200};

// Which colour of a role.
enum RolePart : int {
    RoleForeground = 0,
    RoleBackground = 1,
};

// The colour roles by number; their names on the Colors page are texts 0-14
// of language group 1139.
enum ColorRole : int {
    RoleFileListFiles = 0,
    RoleFileListDirectories = 1,
    RoleFileListCursor = 2,
    RoleHitListText = 3,
    RoleHitListCursor = 4,
    RoleViewText = 5,
    RoleViewSearchHit = 6,
    RoleViewCurrentHit = 7,
    RoleViewKeywords = 8,
    RoleViewOperators = 9,
    RoleViewNumbers = 10,
    RoleViewStrings = 11,
    RoleViewComments = 12,
    RoleViewCurrentBackground = 13,
    RoleViewMarkings = 14,
};

enum HistoryList : int {
    HistoryFileNames = 0,
    HistorySearchTexts = 1,
    HistoryDirectories = 2,
};
inline constexpr int kHistoryListCount = 3;

class CQvConfig {
public:
    // Builds every default, fills the colour roles from the palette made of
    // `systemColors`, and loads "hilight.txt" from `programDirectory`
    // (telling `reporter` when it cannot be opened). `reporter` must outlive
    // the object.
    CQvConfig(const SystemColors& systemColors, std::string programDirectory, ConfigReporter& reporter);
    CQvConfig(const CQvConfig&) = delete;
    CQvConfig& operator=(const CQvConfig&) = delete;

    // The settings file: read once at start-up (after the network flag is
    // set), written once at exit. `desktop` is the rectangle the search
    // dialog's position is kept inside.
    void readConfiguration(const ScreenRect& desktop);
    void writeConfiguration() const;

    // Reads settings-file bytes held in memory: the magic check, the parse,
    // then keeping the dialog on screen and recomputing the derived colours.
    // Touches no file.
    void readConfigurationBytes(std::string_view bytes, const ScreenRect& desktop);

    const std::string& programDirectory() const { return m_programDirectory; }
    ConfigReporter& reporter() const { return m_reporter; }

    // Colours.
    CColorPalette& colorPalette() { return m_palette; }
    const CColorPalette& colorPalette() const { return m_palette; }
    int roleSlot(int role, int part) const;
    // Slots outside 0 … 31 are refused, so every role always names a colour.
    void setRoleSlot(int role, int part, int slot);
    RgbColor roleColor(int role, int part) const;
    bool roleBackgroundIsStandard(int role) const;
    // The role's background as of the last `recomputeDerived`.
    RgbColor roleBrush(int role) const;
    // With `UseFocus` on, a focused control paints a standard background in
    // role 13's colour instead.
    RgbColor controlBrush(int role, bool controlHasFocus) const;
    void recomputeDerived();

    // Flags and numbers. Values read from the file are kept as they stand,
    // also outside their documented range, and their users decide; only
    // what no window or type can hold is brought into range when read
    // (`bringIntoRange`).
    bool networkInstallation() const { return m_networkInstallation; }
    void setNetworkInstallation(bool value) { m_networkInstallation = value; }

    int dateFormat() const { return m_dateFormat.load(std::memory_order_relaxed); }
    void setDateFormat(int value) { m_dateFormat.store(value, std::memory_order_relaxed); }
    // The search worker reads the date format while the window thread may
    // change it; the worker keeps a pointer to this.
    const std::atomic<int>& dateFormatSetting() const { return m_dateFormat; }

    bool optionsSheetAllowed() const { return m_optionsSheetAllowed; }
    void setOptionsSheetAllowed(bool value) { m_optionsSheetAllowed = value; }

    // -1 until a language has been chosen.
    int language() const { return m_language; }
    void setLanguage(int value) { m_language = value; }

    // Only left and top of the search dialog's rectangle are used.
    ScreenRect searchDialogRect() const { return m_searchDialogRect; }
    void setSearchDialogRect(const ScreenRect& rect) { m_searchDialogRect = rect; }
    ScreenRect resultWindowRect() const { return m_resultWindowRect; }
    void setResultWindowRect(const ScreenRect& rect) { m_resultWindowRect = rect; }

    int verticalSplitter() const { return m_verticalSplitter; }
    void setVerticalSplitter(int value) { m_verticalSplitter = value; }
    int horizontalSplitter() const { return m_horizontalSplitter; }
    void setHorizontalSplitter(int value) { m_horizontalSplitter = value; }

    // Set only by the reader: a current-version file was read completely.
    bool settingsFileRead() const { return m_settingsFileRead; }

    int saveActDir() const { return m_saveActDir; }
    void setSaveActDir(int value) { m_saveActDir = value; }
    int saveCount() const { return m_saveCount; }
    void setSaveCount(int value) { m_saveCount = value; }
    int priority() const { return m_priority; }
    void setPriority(int value) { m_priority = value; }
    // Always written as 2; reading a file never changes it.
    int version() const { return m_version; }
    int caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(int value) { m_caseSensitive = value; }
    int searchASCII() const { return m_searchASCII; }
    void setSearchASCII(int value) { m_searchASCII = value; }
    int includeSubdirectories() const { return m_includeSubdirectories; }
    void setIncludeSubdirectories(int value) { m_includeSubdirectories = value; }
    int useFocus() const { return m_useFocus; }
    void setUseFocus(int value) { m_useFocus = value; }
    int showASCII() const { return m_showASCII; }
    void setShowASCII(int value) { m_showASCII = value; }
    int useHilighting() const { return m_useHilighting; }
    void setUseHilighting(int value) { m_useHilighting = value; }

    // How a file is opened in the user's editor: a command whose {file},
    // {line} and {column} stand for the file and the place in it; empty for
    // the desktop's default application. A command the settings file could
    // not give back unchanged (a line break or NUL in it, longer than a value
    // may be) is refused (false), and the previous one stays.
    const std::string& editorCommand() const { return m_editorCommand; }
    bool setEditorCommand(std::string_view command);

    // Fonts. A setter refuses a description the settings file could not
    // store or not give back unchanged (a "," in the face, a line longer
    // than a value may be), returning false; the previous font stays.
    const FontDescription& fileListFont() const { return m_fileListFont; }
    bool setFileListFont(const FontDescription& font) { return replaceFont(m_fileListFont, font); }
    const FontDescription& hitListFont() const { return m_hitListFont; }
    bool setHitListFont(const FontDescription& font) { return replaceFont(m_hitListFont, font); }
    const FontDescription& fileViewFont() const { return m_fileViewFont; }
    bool setFileViewFont(const FontDescription& font) { return replaceFont(m_fileViewFont, font); }

    // Histories, newest first; `list` is a `HistoryList`, `index` 1-based.
    int historyCount(int list) const;
    // Null outside 1 … count.
    const std::string* historyEntry(int list, int index) const;
    void clearHistory(int list);
    void appendHistory(int list, std::string_view text);

    const HighlightDefinitions& highlightDefinitions() const { return m_highlightDefinitions; }
    const HighlightSet* FindHighlightSet(std::string_view fileName) const
    {
        return m_highlightDefinitions.FindHighlightSet(fileName);
    }

    // Widths of the file list's five and the hit list's three columns; the
    // lists read and update them in place.
    std::array<int, kColumnSettingCount>& columnSettings() { return m_columnSettings; }
    const std::array<int, kColumnSettingCount>& columnSettings() const { return m_columnSettings; }

    // Moves a stored search dialog position that lies off `desktop` back
    // towards it; right and bottom stay as they are.
    void keepSearchDialogOnScreen(const ScreenRect& desktop);

    // After a read: the values a hand-edited file may hold that no window,
    // font or list can take (sizes and positions past what window systems
    // keep, a results window wholly off `desktop`, a font height that cannot
    // be negated, a history count below one) become the nearest that can.
    // Every other value stays exactly as read.
    void bringIntoRange(const ScreenRect& desktop);

private:
    friend class ConfigFile;

    struct RoleSlots {
        int foreground = 0;
        int background = 0;
    };

    static bool replaceFont(FontDescription& current, const FontDescription& font);
    static bool isHistoryList(int list);

    std::string m_programDirectory;
    ConfigReporter& m_reporter;

    CColorPalette m_palette;
    std::array<RoleSlots, kColorRoleCount> m_roles{};
    std::array<bool, kColorRoleCount> m_roleBackgroundIsStandard{};
    std::array<RgbColor, kColorRoleCount> m_roleBrushes{};
    bool m_networkInstallation = false;
    std::atomic<int> m_dateFormat{0};
    bool m_optionsSheetAllowed = true;
    int m_language = -1;
    ScreenRect m_searchDialogRect{20, 20, 586, 221};
    ScreenRect m_resultWindowRect{5, 0, 860, 700};
    int m_verticalSplitter = 283;
    int m_horizontalSplitter = 233;
    bool m_settingsFileRead = false;
    int m_saveActDir = 0;
    int m_saveCount = 25;
    int m_priority = 2;
    int m_version = 2;
    int m_caseSensitive = 0;
    int m_searchASCII = 0;
    int m_includeSubdirectories = 1;
    int m_useFocus = 0;
    int m_showASCII = 0;
    FontDescription m_fileListFont{.faceName = "MS Sans Serif", .height = 14};
    FontDescription m_hitListFont{.faceName = "MS Sans Serif", .height = 14};
    FontDescription m_fileViewFont{.faceName = "Courier New", .height = -12, .weight = 400};
    int m_useHilighting = 1;
    std::array<OwnedPtrList<std::string>, kHistoryListCount> m_histories;
    HighlightDefinitions m_highlightDefinitions;
    std::array<int, kColumnSettingCount> m_columnSettings = kBuiltInColumnSettings;
    std::string m_editorCommand;
};

} // namespace quorliner
