/*
 * Overwrites the icon image inside a built executable, in place, once the marker at its own offset
 * has matched. The built-in image is the starting choice and a chosen icon replaces it only after
 * its checks, so a rejected icon still leads to a write.
 */
#include "compiler/icon_patcher.h"

#include <sys/stat.h>

#include "compiler/exe_layout.h"
#include "platform/file_io.h"

namespace zorbic {

IconPatch PatchExeIconFile(const std::string& exe_path, const std::string& icon_path,
                           std::string* error) {
  if (exe_path.empty()) return IconPatch::kNothingToDo;
  std::string marker, ignored;
  if (!ReadFileRange(exe_path, kExeMarkerOffset, kExeMarker.size(), &marker, &ignored) ||
      marker != kExeMarker) {
    return IconPatch::kNotPatchable;
  }

  std::string image(DefaultExeIconImage());
  IconPatch result = IconPatch::kPatched;
  if (!icon_path.empty()) {
    // Only the size is tested: any 766-byte file is a 32 x 32, 16-colour icon.
    struct stat info;
    std::string chosen;
    if (stat(icon_path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size == kIconFileSize &&
        ReadFileRange(icon_path, kIconHeaderSize, kIconImageSize, &chosen, &ignored) &&
        chosen.size() == static_cast<size_t>(kIconImageSize)) {
      image = chosen;
    } else {
      result = IconPatch::kWrongIcon;
    }
  }
  // A failed write hides an earlier kWrongIcon; failed reads leave the caller's error untouched.
  if (!WriteFileRange(exe_path, kExeIconOffset, image, error)) return IconPatch::kWriteFailed;
  return result;
}

}  // namespace zorbic
