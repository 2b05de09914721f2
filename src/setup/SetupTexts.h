#pragma once

// The set-up's messages and status texts (group 1156 of its language
// table), by item.

#include "language/LanguageTable.h"

#include <string>

namespace quorliner {

inline constexpr int kSetupMessageGroup = 1156;

enum SetupText : int {
    TextReadingNetworkList = 1138,
    TextFilesMissing = 1139,
    TextCopyingFiles = 1140,
    TextCreatingLinks = 1141,
    TextWritingConfiguration = 1142,
    TextNetworkConfigFailed = 1143,
    TextReadingSingleList = 1144,
    TextClientDirectoryFailed = 1145,
    TextTheDirectory = 1146,
    TextCreateQuestion = 1147,
    TextNotCreated = 1148,
    TextFileWithThisName = 1149,
    TextEnterPath = 1150,
    TextEnterNetworkPath = 1151,
    TextEnterClientPath = 1152,
    TextInstallationAborted = 1153,
    TextInstallationFinished = 1154,
    TextClientRemoved = 1155,
    TextClientInNetworkPath = 1157,
};

// The text in the language of this run; empty before the set-up's table
// is chosen.
inline std::string setupText(SetupText item)
{
    const char* text = LookupText(kSetupMessageGroup, item);
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace quorliner
