// The user's own folders for the editor: its settings (ide.ini) and its
// data (an installed copy's scratch file, the texts kept at exit).
#ifndef ZORBIC_APP_USER_FOLDERS_H_
#define ZORBIC_APP_USER_FOLDERS_H_

#include <string>
#include <vector>

#include "workspace/app_state.h"

namespace zorbic {

enum class UserFolderKind { kConfig, kData };

// Makes the process's environment follow the XDG rules for what it starts
// and for the toolkit's own per-user files: HOME is the home of
// HomeFolder() (the user database's when HOME is unset, relative or the
// root folder), and XDG_*_HOME values that are not absolute are removed. Call before any thread
// starts (setenv is not safe beside other threads). Nothing on Windows.
void SettleUserEnvironment();

// The system's folder of that kind for every program's files, ending in
// the separator: on POSIX systems $XDG_CONFIG_HOME or $XDG_DATA_HOME when
// absolute (a relative one is ignored), else the home's .config or
// .local/share; "" when there is no home either. On Windows %APPDATA% for
// settings, which roam with the user, and %LOCALAPPDATA% for data, which
// stays on the machine (user_folders_posix.cc, user_folders_win.cc).
std::string UserBaseFolder(UserFolderKind kind);
// What the user is told when there is no such folder.
extern const char* const kNoUserFolder;

// The user's folder of that kind for this program, ending in the
// separator: `given` when not empty, else UserBaseFolder with
// "zorbicide" added; "" when there is none.
std::string UserFolder(const std::string& given, UserFolderKind kind);

// Fills the settings, scratch and data folders of `places`, whose program
// folder is set: a build tree or a portable copy keeps settings and scratch
// file beside the program, an installed copy (IsInstalledCopy) in the
// user's folders, which are made; so does a copy whose folder cannot be
// written, and the user is told. A
// folder that cannot be had is left "": what it holds is not kept. What
// the user is to be told about that, one text for each folder; empty when
// all is well.
std::vector<std::string> PlaceUserFolders(const std::string& config_given,
                                          const std::string& data_given, AppState& places);

}  // namespace zorbic

#endif  // ZORBIC_APP_USER_FOLDERS_H_
