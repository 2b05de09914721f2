#include "language/LanguageTable.h"

#include <cassert>

namespace quorliner {

namespace {

struct LanguageState {
    const LanguageTable* table = nullptr; // null: not initialised yet
    int rowCount = 0;
    int highestLanguage = LanguageEnglish;
    int currentLanguage = LanguageEnglish;
};

// One state for the whole process. `InitLanguage` writes it once at start-up,
// before any worker thread exists; from then on every thread only reads it, so
// plain fields are race-free (the thread start orders the write before the
// reads). Constant-initialised, so even code that runs during static
// initialisation sees a valid state.
constinit LanguageState g_state;

// Until `InitLanguage` runs, lookups answer as if the main program's table
// had been chosen in English, so that code without a start-up of its own (the
// engine in tests, the command-line tool) still gets real texts. The row
// count lives in another file and is therefore read here, not copied into
// the initial state.
const LanguageTable* activeTable(int& rowCount)
{
    if (g_state.table == nullptr) {
        rowCount = kMainLanguageRowCount;
        return kMainLanguageTable;
    }
    rowCount = g_state.rowCount;
    return g_state.table;
}

const char* textOf(const LanguageTable& row)
{
    return g_state.currentLanguage == LanguageGerman ? row.german : row.english;
}

} // namespace

void InitLanguage(int highestLanguage, int rowCount, const LanguageTable* table, int language)
{
    assert(table != nullptr && rowCount >= 0 && "a language table with its row count is required");
    // Every row holds exactly two texts; a wider range would have no column to read.
    if (highestLanguage < LanguageGerman)
        highestLanguage = LanguageGerman;
    if (highestLanguage > LanguageEnglish)
        highestLanguage = LanguageEnglish;
    if (language < 0)
        language = 0;
    if (language > highestLanguage)
        language = highestLanguage;

    g_state.table = table;
    g_state.rowCount = rowCount;
    g_state.highestLanguage = highestLanguage;
    g_state.currentLanguage = language;
}

int CurrentLanguage()
{
    return g_state.currentLanguage;
}

const char* LookupText(int group, int item)
{
    int rowCount = 0;
    const LanguageTable* table = activeTable(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        if (table[i].group == group && table[i].item == item)
            return textOf(table[i]);
    }
    return nullptr;
}

const char* NextGroupText(int group, int& item, int& cursor)
{
    int rowCount = 0;
    const LanguageTable* table = activeTable(rowCount);
    // A cursor outside the table finds nothing rather than reading outside it.
    for (int i = cursor < 0 ? rowCount : cursor; i < rowCount; ++i) {
        if (table[i].group == group) {
            item = table[i].item;
            cursor = i + 1;
            return textOf(table[i]);
        }
    }
    return nullptr;
}

} // namespace quorliner
