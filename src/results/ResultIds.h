#pragma once

// Control, command, message and resource numbers of the results window and
// its lists.

#include "framework/Message.h"

namespace quorliner {

// What the search worker posts to its results window (through the window's
// sink): a status text, a found record, the search's end.
inline constexpr int WM_SEARCH_STATUS = 0x465;
inline constexpr int WM_SEARCH_FILE = 0x466;
inline constexpr int WM_SEARCH_DONE = 0x467;
static_assert(WM_SEARCH_STATUS >= kFirstUserMessage);

// Children of the results window.
inline constexpr int kStatusBarId = 101;
inline constexpr int kFileViewId = 121;
inline constexpr int kFileListId = 203;
inline constexpr int kHitListId = 226;

// Tool buttons; each button's number is also its command.
inline constexpr int kSaveButton = 1165;
inline constexpr int kPrintButton = 1168;
inline constexpr int kCopyButton = 1171;
inline constexpr int kMarkAllButton = 1174;
inline constexpr int kAbortButton = 1177;
inline constexpr int kMaximizeButton = 1180;
// Window buttons 1201 … 1209 stand for registry positions 1 … 9.
inline constexpr int kFirstWindowButton = 1201;
inline constexpr int kWindowButtonCount = 9;

inline constexpr int kCopyKeyCommand = 1140;
inline constexpr int kNextWindowCommand = 1279;
inline constexpr int kHelpKeyCommand = 57670;
inline constexpr int kShiftHelpKeyCommand = 57669;

// File list context menu and sort orders.
inline constexpr int kFileListFontCommand = 1150;
inline constexpr int kFileListColorCommand = 1151;
inline constexpr int kSortNone = 1152;
inline constexpr int kSortByName = 1153;
inline constexpr int kSortByHitCount = 1154;
inline constexpr int kSortBySize = 1155;
inline constexpr int kSortByLastWrite = 1156;
inline constexpr int kSortByCreation = 1157;

// Hit list context menu.
inline constexpr int kHitListFontCommand = 1158;
inline constexpr int kHitListColorCommand = 1159;

// Both lists' context menus: the selected row's file in the editor, its
// folder in the file manager.
inline constexpr int kOpenInEditorCommand = 1300;
inline constexpr int kOpenFolderCommand = 1301;

// "Copy all" of the file list's and the hit list's context menus.
inline constexpr int kFileListCopyAllCommand = 1330;
inline constexpr int kHitListCopyAllCommand = 1331;

// Menu resources, German and English.
inline constexpr int kFileListMenuGerman = 1160;
inline constexpr int kFileListMenuEnglish = 1253;
inline constexpr int kHitListMenuGerman = 1161;
inline constexpr int kHitListMenuEnglish = 1252;

// Language texts of the code's group.
inline constexpr int kCodeTextGroup = 1136;
inline constexpr int kFileHeaderText = 1216;
inline constexpr int kSizeHeaderText = 1217;
inline constexpr int kLastChangeHeaderText = 1218;
inline constexpr int kCreationHeaderText = 1219;
inline constexpr int kRowText = 1226;
inline constexpr int kColumnText = 1227;
inline constexpr int kSearchHitsText = 1228;
inline constexpr int kFirstToolTipText = 1235;
inline constexpr int kPlaceholderText = 1241;
inline constexpr int kEditorNotStartedText = 1320;
inline constexpr int kEditorSettingUnusableText = 1321;
inline constexpr int kEditorNoProgramText = 1322;
inline constexpr int kEditorUnclosedQuoteText = 1323;
inline constexpr int kEditorPlaceholderInProgramText = 1324;
inline constexpr int kEditorFileInShellScriptText = 1325;
inline constexpr int kFolderNotOpenedText = 1326;
inline constexpr int kEditorCommandTooLongText = 1327;
inline constexpr int kOneFileText = 1340;
inline constexpr int kFilesText = 1341;
inline constexpr int kOneHitText = 1342;
inline constexpr int kHitsText = 1343;
inline constexpr int kWindowNameText = 1330;
inline constexpr int kFoundFilesText = 1331;
inline constexpr int kFileViewNameText = 1332;
inline constexpr int kStatusBarText = 1333;
inline constexpr int kControlKeyText = 1334;

// The options sheet's Colors page, for Change Color.
inline constexpr int kColorsPage = 1;
inline constexpr int kNoPreselectedRole = 0;

} // namespace quorliner
