// The user's folders on Windows: the ones the system names.
#include "app/user_folders.h"
#include "platform/paths.h"

namespace zorbic {

const char* const kNoUserFolder = "Windows names no application data folder for this user";

// The environment needs no settling.
void SettleUserEnvironment() {}

std::string UserBaseFolder(UserFolderKind kind) {
  return KnownFolderPath(kind == UserFolderKind::kConfig ? KnownFolder::kRoamingAppData
                                                         : KnownFolder::kLocalAppData);
}

}  // namespace zorbic
