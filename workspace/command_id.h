// The number of every command of the editor. Handlers compare the current
// pass's command with these; the menus, toolbar and shortcuts of app/ are
// tables over them.
#ifndef ZORBIC_WORKSPACE_COMMAND_ID_H_
#define ZORBIC_WORKSPACE_COMMAND_ID_H_

namespace zorbic {

using CommandId = int;

namespace command {
inline constexpr CommandId kNone = 0;
inline constexpr CommandId kOpen = 1;
inline constexpr CommandId kSave = 2;
inline constexpr CommandId kSaveAs = 3;
inline constexpr CommandId kQuit = 4;
inline constexpr CommandId kNew = 5;  // also Close
inline constexpr CommandId kCut = 10;
inline constexpr CommandId kCopy = 11;
inline constexpr CommandId kPaste = 12;
inline constexpr CommandId kUndo = 13;
inline constexpr CommandId kRedo = 14;
inline constexpr CommandId kFind = 15;
inline constexpr CommandId kFindAgain = 16;
inline constexpr CommandId kAbout = 20;
inline constexpr CommandId kHelp = 21;
inline constexpr CommandId kMail = 22;
inline constexpr CommandId kInsertColour = 30;
inline constexpr CommandId kInsertFont = 31;
inline constexpr CommandId kInsertFileName = 32;
inline constexpr CommandId kInsertAbsolutePath = 33;
inline constexpr CommandId kInsertInclude = 34;
inline constexpr CommandId kCharacterChart = 60;
inline constexpr CommandId kScanCodeChart = 61;
inline constexpr CommandId kCheckSyntax = 79;
inline constexpr CommandId kRun = 80;
inline constexpr CommandId kMakeExe = 81;
inline constexpr CommandId kMakeFinalExe = 82;
inline constexpr CommandId kSetExeIcon = 83;
inline constexpr CommandId kFormatAll = 110;
inline constexpr CommandId kImageToMemblock = 111;
inline constexpr CommandId kGotoLine = 120;
inline constexpr CommandId kGotoLabel = 121;
inline constexpr CommandId kGotoFunction = 122;
// Keyboard only: folding the block at the caret.
inline constexpr CommandId kFoldBlock = 130;
inline constexpr CommandId kUnfoldBlock = 131;
// Keyboard only: the text's size, as Ctrl with the mouse wheel sets it.
inline constexpr CommandId kZoomIn = 132;
inline constexpr CommandId kZoomOut = 133;
inline constexpr CommandId kZoomReset = 134;
// Every CommandId from here up is a word of the Commands menu.
inline constexpr CommandId kFirstCommandWord = 200;
}  // namespace command

}  // namespace zorbic

#endif  // ZORBIC_WORKSPACE_COMMAND_ID_H_
