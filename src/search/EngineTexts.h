#pragma once

// The language texts the search engine shows (group 1136).

#include <string>

#include "language/LanguageTable.h"

namespace quorliner::enginetext {

inline constexpr int kGroup = 1136;
inline constexpr int kReadError = 1243;
inline constexpr int kAborted = 1244;
inline constexpr int kFinished = 1245;
inline constexpr int kSummaryStart = 1246;
inline constexpr int kSummaryPatterns = 1247;
inline constexpr int kSummaryContains = 1248;
inline constexpr int kSummaryEnd = 1249;
inline constexpr int kNoPattern = 1250;
inline constexpr int kBadPath = 1251;
inline constexpr int kOutOfMemory = 1360;
inline constexpr int kOverBudget = 1361;
inline constexpr int kUnreadableDirectories = 1362;

// The text in the current language; empty when the table lacks it.
inline std::string lookup(int item)
{
    const char* text = LookupText(kGroup, item);
    return text != nullptr ? text : "";
}

} // namespace quorliner::enginetext
