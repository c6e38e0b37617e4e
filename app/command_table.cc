/*
 * Holds the editor's commands as constant rows and hands them out as read-only spans. MainWindow
 * walks the menu, popup and toolbar rows while it is constructed and the shortcut rows in
 * RegisterShortcuts, and gives the actions it makes the id of their row to emit. No row names a
 * handler: the id alone travels on to EventPass and the dispatch chain, which decide what it does.
 */
#include "app/command_table.h"

namespace zorbic {
namespace {

using namespace command;

// BuildMenus starts a new menu whenever the title differs from the row before, so the rows of one
// menu must stay together; a stray "&File" row further down would open a second File menu. The
// text after "\t" is only shown: the key itself works through its row in kShortcuts, and the two
// must be changed together.
constexpr MenuItem kMenuItems[] = {
    {"&File", "New\tCtrl+N", kNew},
    {"&File", "Open\tCtrl+O", kOpen},
    {"&File", "Save\tCtrl+S", kSave},
    {"&File", "Save as", kSaveAs},
    {"&File", "Close\tCtrl+C", kNew},
    {"&File", nullptr, kNone},
    {"&File", "Quit\tCtrl+Q", kQuit},
    {"&Edit", "Undo\tCtrl+Z", kUndo},
    {"&Edit", "Redo\tCtrl+X", kRedo},
    {"&Edit", nullptr, kNone},
    {"&Edit", "Cut", kCut},
    {"&Edit", "Copy", kCopy},
    {"&Edit", "Paste\tAlt+V", kPaste},
    {"&Edit", nullptr, kNone},
    {"&Edit", "Find", kFind},
    {"&Edit", "Find again\tF3", kFindAgain},
    {"&Insert", "Color", kInsertColour},
    {"&Insert", "Font", kInsertFont},
    {"&Insert", "FileName\tCtrl+F", kInsertFileName},
    {"&Insert", "Absolute path\tCtrl+A", kInsertAbsolutePath},
    {"&Insert", "#Include\tCtrl+I", kInsertInclude},
    {"&Compiler", "Check syntax\tF4", kCheckSyntax},
    {"&Compiler", "Run \tF5", kRun},
    {"&Compiler", "Make &EXE \tF6", kMakeExe},
    {"&Compiler", "Make EXE (with media) \tF7", kMakeFinalExe},
    {"&Compiler", nullptr, kNone},
    {"&Compiler", "Set EXE icon", kSetExeIcon},
    {"&Goto", "Goto line", kGotoLine},
    {"&Goto", "Goto label", kGotoLabel},
    {"&Goto", "Goto function", kGotoFunction},
    {nullptr, nullptr, kNone},  // the Commands menu
    {"&Tools", "viev ASCLL table", kCharacterChart},
    {"&Tools", "view SCANCODES", kScanCodeChart},
    {"&Tools", nullptr, kNone},
    {"&Tools", "Format all", kFormatAll},
    {"&Tools", "ImageToMemblock convertor", kImageToMemblock},
    {"&Help", "About", kAbout},
    {"&Help", ZORBIC_CONTACT_EMAIL, kMail},
    {"&Help", nullptr, kNone},
    {"&Help", "Zorbic Help F1", kHelp},
};

// The loop that builds the popup ignores the menu field and has no separator case, so each row
// here needs a caption.
constexpr MenuItem kPopupItems[] = {
    {"", "Cut", kCut},
    {"", "Copy", kCopy},
    {"", "Paste\tAlt+V", kPaste},
};

// A row with kNone becomes a gap before its other fields are read, so they may be null. Otherwise
// a nonzero built_in_image wins and standard is ignored: Insert RGB takes image 5. With 0,
// standard must be a name listed in StandardImageNamed, whose map lookup throws for an unlisted
// one.
constexpr ToolbarButton kToolbar[] = {
    {kNew, 0, "new", nullptr, "New"},
    {kOpen, 0, "open", nullptr, "Open"},
    {kSaveAs, 0, "save", nullptr, "Save as"},  // the save button saves under a new name
    {kNew, 0, "delete", nullptr, "Close"},
    {kNone, 0, nullptr, nullptr, nullptr},
    {kUndo, 0, "undo", nullptr, "Undo"},
    {kCut, 0, "cut", nullptr, "Cut"},
    {kCopy, 0, "copy", nullptr, "Copy"},
    {kPaste, 0, "paste", nullptr, "Paste"},
    {kFind, 0, "find", nullptr, "Find"},
    {kNone, 0, nullptr, nullptr, nullptr},
    {kInsertColour, 5, nullptr, "Insert RGB", "Insert RGB"},
    {kInsertFont, 6, nullptr, "Insert font", "Insert font"},
    {kNone, 0, nullptr, nullptr, nullptr},
    {kCheckSyntax, 1, nullptr, "Check syntax", "Check syntax"},
    {kRun, 2, nullptr, "Run", "Run"},
    {kMakeExe, 3, nullptr, "Make EXE", "Make EXE"},
    {kMakeFinalExe, 4, nullptr, "Make final EXE", "Make final EXE"},
    {kNone, 0, nullptr, nullptr, nullptr},
    {kSetExeIcon, 0, "properties", "Set EXE icon.", "Set EXE icon"},
    {kNone, 0, nullptr, nullptr, nullptr},
    {kGotoLine, 9, nullptr, "Goto line", "Goto line"},
    {kGotoLabel, 8, nullptr, "Goto label", "Goto label"},
    {kGotoFunction, 7, nullptr, "Goto function", "Goto function"},
    {kNone, 0, nullptr, nullptr, nullptr},
    {kHelp, 0, "help", nullptr, "Help"},
};

// The last ones go beyond the menus: folding the block at the caret, on keys
// the text control would otherwise give to extending the selection, and the
// text's size, on the keys other programs use for it.
// clang-format off
constexpr Shortcut kShortcuts[] = {
    {"F1", kHelp},     {"F4", kCheckSyntax},        {"F5", kRun},
    {"F6", kMakeExe},  {"F7", kMakeFinalExe},       {"Ctrl+N", kNew},
    {"Ctrl+O", kOpen}, {"Ctrl+S", kSave},           {"Ctrl+Q", kQuit},
    {"Ctrl+C", kNew},  {"Ctrl+F", kInsertFileName}, {"Ctrl+A", kInsertAbsolutePath},
    {"Ctrl+Z", kUndo}, {"Ctrl+X", kRedo},           {"F3", kFindAgain},
    {"Ctrl+Shift+[", kFoldBlock},                   {"Ctrl+Shift+]", kUnfoldBlock},
    {"Ctrl+=", kZoomIn},  {"Ctrl++", kZoomIn},       {"Ctrl+-", kZoomOut},
    {"Ctrl+0", kZoomReset},
};
// clang-format on

}  // namespace

// The arrays have static storage, so these spans stay valid for the whole run.
std::span<const MenuItem> MenuItems() { return kMenuItems; }
std::span<const MenuItem> PopupMenuItems() { return kPopupItems; }
std::span<const ToolbarButton> ToolbarButtons() { return kToolbar; }
std::span<const Shortcut> Shortcuts() { return kShortcuts; }

}  // namespace zorbic
