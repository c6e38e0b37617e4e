/*
 * Carries out a command by walking a fixed table of tests and handlers against the id in the
 * workspace's state. That id is shared: EventPass sets it before the walk, a handler may change
 * it, and EventPass reads it again afterwards. Quit has no entry of its own here, because
 * EventPass acts on it once the walk is over.
 */
#include "app/dispatch.h"

#include "app/command_table.h"
#include "compiler/compiler_driver.h"
#include "editor/block_marks.h"
#include "editor/editor_control.h"
#include "editor/find.h"
#include "editor/formatter.h"
#include "editor/goto.h"
#include "editor/insert_commands.h"
#include "editor/source_file.h"
#include "tools/memblock_command.h"
#include "tools/reference_windows.h"

namespace zorbic {
namespace {

using Handler = void (*)(Workspace&);

struct ChainEntry {
  bool (*test)(CommandId id);
  Handler handler;  // null: the command is not built yet and does nothing
};

template <CommandId kId>
bool Is(CommandId id) {
  return id == kId;
}
// Takes the whole open-ended range of keyword commands. A fixed command numbered inside that range
// would run InsertCommandWord besides its own handler.
bool IsCommandWord(CommandId id) { return id >= command::kFirstCommandWord; }
bool IsCheckOrRun(CommandId id) { return id == command::kCheckSyntax || id == command::kRun; }

void CopyHandler(Workspace& w) { w.editor.Copy(); }
void CutHandler(Workspace& w) { w.editor.Cut(); }
void PasteHandler(Workspace& w) { w.editor.Paste(); }
void UndoHandler(Workspace& w) { w.editor.Undo(); }
void RedoHandler(Workspace& w) { w.editor.Redo(); }
void FoldHandler(Workspace& w) { FoldBlockAtCaret(w.editor); }
void UnfoldHandler(Workspace& w) { UnfoldBlockAtCaret(w.editor); }
void ZoomInHandler(Workspace& w) { w.editor.zoomIn(); }
void ZoomOutHandler(Workspace& w) { w.editor.zoomOut(); }
// Scintilla's zoom is a number of points added to the font sizes, so 0 brings back the sizes that
// were set.
void ZoomResetHandler(Workspace& w) { w.editor.zoomTo(0); }

using namespace command;

// Order matters where a handler can change the id. For kRun, CheckSyntaxCommand comes first and
// the kRun entry is tested after it, so a check that replaces the id stops the program from
// starting; with the two entries swapped, the program would run unchecked.
const ChainEntry kChain[] = {
    {Is<kCopy>, CopyHandler},
    {Is<kCut>, CutHandler},
    {Is<kPaste>, PasteHandler},
    {Is<kFind>, FindCommand},
    {Is<kFindAgain>, FindAgainCommand},
    {Is<kGotoLine>, GotoLineCommand},
    {Is<kGotoLabel>, GotoLabelCommand},
    {Is<kGotoFunction>, GotoFunctionCommand},
    {Is<kNew>, NewCommand},
    {Is<kOpen>, OpenCommand},
    {Is<kSave>, SaveCommand},
    {Is<kSaveAs>, SaveAsCommand},
    {Is<kInsertColour>, InsertColourCommand},
    {Is<kInsertFont>, InsertFontCommand},
    {Is<kInsertFileName>, InsertFileNameCommand},
    {Is<kInsertAbsolutePath>, InsertAbsolutePathCommand},
    {Is<kInsertInclude>, InsertIncludeCommand},
    {IsCommandWord, InsertCommandWord},
    {Is<kFormatAll>, FormatAll},
    {Is<kImageToMemblock>, ConvertImageToMemblock},
    {Is<kCharacterChart>, CharacterChartCommand},
    {Is<kScanCodeChart>, ScanCodeChartCommand},
    {Is<kAbout>, AboutCommand},
    {IsCheckOrRun, CheckSyntaxCommand},
    {Is<kRun>, RunProgramCommand},  // only while the check left Run's id in place
    {Is<kMakeExe>, MakeExeCommand},
    {Is<kMakeFinalExe>, MakeFinalExeCommand},
    {Is<kSetExeIcon>, SetExeIconCommand},
    {Is<kHelp>, HelpCommand},
    {Is<kMail>, MailCommand},
    {Is<kUndo>, UndoHandler},
    {Is<kRedo>, RedoHandler},
    {Is<kFoldBlock>, FoldHandler},
    {Is<kUnfoldBlock>, UnfoldHandler},
    {Is<kZoomIn>, ZoomInHandler},
    {Is<kZoomOut>, ZoomOutHandler},
    {Is<kZoomReset>, ZoomResetHandler},
};

}  // namespace

void RunDispatchChain(Workspace& workspace) {
  for (const ChainEntry& entry : kChain) {
    // The id is read afresh for each entry and the walk does not stop at a match. A cached id or
    // an early exit would break Run, which needs two entries.
    if (entry.test(workspace.state.command_id) && entry.handler != nullptr) {
      entry.handler(workspace);
    }
  }
}

}  // namespace zorbic
