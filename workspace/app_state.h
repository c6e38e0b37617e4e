// The editor's shared state: the paths every command relies on, the command
// of the current pass and the caret line of the previous pass. One instance
// lives for the run; handlers receive it by reference.
#ifndef ZORBIC_WORKSPACE_APP_STATE_H_
#define ZORBIC_WORKSPACE_APP_STATE_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace zorbic {

// The file of the text as the editor last saw it on disk, at its load or
// its last save: a save onto it asks when it is no longer so.
struct SourceOnDisk {
  std::string path;  // the name it was seen under; "" before the first load or save
  FileState seen;
  std::optional<FileState> told;  // the change last told of (status bar or question)
};

struct AppState {
  std::string program_directory;  // ends in the separator
  // Where ide.ini and the scratch file live, and the working directory: the
  // program's folder in a build tree, the user's own folders when installed.
  std::string settings_directory;
  std::string scratch_directory;
  // The scratch file's name in that folder: default.tmp, or one of its own
  // for an editor that finds default.tmp held by another running editor.
  std::string scratch_name = "default.tmp";
  // The user's data folder (ends in the separator): where the text goes
  // when the program must end and cannot save it where it belongs.
  std::string data_directory;
  // The file the next save writes; may be relative; "" when the text is
  // tied to no file (its start file could not be loaded).
  std::string current_source_path;
  std::string source_directory;  // directory part of the path at the last load or save
  SourceOnDisk source_on_disk;
  std::string compiler_path;
  // The editor is ending at the system's request and its text is kept:
  // nothing is saved any more.
  bool ending = false;
  int command_id = 0;                      // the current pass's command; 0 marks a failure
  int previous_caret_line = 0;             // from 1; 0 before the first pass
  std::string exe_path;                    // the last executable a build asked for
  std::string icon_path;                   // the icon for builds; "" for the built-in one
  std::optional<std::string> search_text;  // unset until the Find window has been open
  bool ignore_case = false;
  std::vector<int> goto_line_table;                // line of each entry of the open Goto list
  std::array<std::uint32_t, 16> custom_colours{};  // the colour requester's, black at first
  std::string last_font_name;                      // the last font snippet's face, size and style
  int last_font_size = 0;
  std::string last_style_piece;
};

}  // namespace zorbic

#endif  // ZORBIC_WORKSPACE_APP_STATE_H_
