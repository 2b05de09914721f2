#pragma once

// Command, menu, message and text numbers of the file view.

#include "framework/Message.h"

namespace quorliner {

inline constexpr int kShowTextId = 121;

// Commands of the view and its context menu.
inline constexpr int kViewCopyCommand = 1140;
inline constexpr int kViewChangeFontCommand = 1145;
inline constexpr int kViewChangeColorCommand = 1146;
inline constexpr int kViewMarkAllCommand = 1147;
inline constexpr int kViewOpenInEditorCommand = 1300;
inline constexpr int kSearchInFileCommand = 1277;
// 1282 + 3 × path entry + pattern entry, for the first three of each.
inline constexpr int kSearchRememberedFirst = 1282;
inline constexpr int kSearchRememberedLast = 1290;
inline constexpr int kRememberedEntries = 3;

// The context menu, German and English.
inline constexpr int kViewMenuGerman = 1144;
inline constexpr int kViewMenuEnglish = 1254;

// Texts of group 1136.
inline constexpr int kViewTextGroup = 1136;
inline constexpr int kLoadingText = 1242;
inline constexpr int kReadErrorText = 1243;
inline constexpr int kSearchForText = 1255;
inline constexpr int kSearchForTailText = 1281;
inline constexpr int kActualFileText = 1278;

inline constexpr const char* kCopyErrorText = "Error while Copying !";

// The colour role "Change Color" preselects.
inline constexpr int kViewTextRole = 5;

// Shows a file's hit: sent by the results window, the payload the
// `FoundFile` (const or not), the parameter the 1-based hit or -1 for none.
inline constexpr int WM_SHOW_HIT = 0x46e;
static_assert(WM_SHOW_HIT >= kFirstUserMessage);

// The view's own messages from its reading thread.
inline constexpr int kLoadProgressMessage = kFirstUserMessage + 0x80;
inline constexpr int kLoadDoneMessage = kFirstUserMessage + 0x81;

} // namespace quorliner
