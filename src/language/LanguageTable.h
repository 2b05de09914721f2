#pragma once

#include <cstdint>

namespace quorliner {

enum Language : int {
    LanguageGerman = 0,
    LanguageEnglish = 1,
};

// One text in both languages, found by group (a dialog's template number or
// a text group such as 1136) and item (a control number, 20 for a caption,
// or a message number).
struct LanguageTable {
    std::int32_t group;
    std::int32_t item;
    const char* german;
    const char* english;
};

// Chooses the table and the language of this run. A negative language
// becomes 0, one above `highestLanguage` becomes `highestLanguage`. Set once
// at start-up; every later lookup, on any thread, only reads.
void InitLanguage(int highestLanguage, int rowCount, const LanguageTable* table, int language);

int CurrentLanguage();

// The text of the first row with this group and item in the current
// language; null when no row matches.
const char* LookupText(int group, int item);

// Starting at row `cursor`, the next row of `group`: returns its text and
// writes its item to `item` and the index after it to `cursor`; null when
// the group has no further row (then `item` and `cursor` say nothing).
const char* NextGroupText(int group, int& item, int& cursor);

// The tables of the two programs.
extern const LanguageTable kMainLanguageTable[];
extern const int kMainLanguageRowCount;
extern const LanguageTable kSetupLanguageTable[];
extern const int kSetupLanguageRowCount;

} // namespace quorliner
