// Writing an icon image into a built executable, in place, after checking
// the marker that makes it patchable.
#ifndef ZORBIC_COMPILER_ICON_PATCHER_H_
#define ZORBIC_COMPILER_ICON_PATCHER_H_

#include <string>

namespace zorbic {

enum class IconPatch {
  kNothingToDo,   // no executable named
  kPatched,       // the chosen icon, or the built-in one when none was chosen
  kNotPatchable,  // no marker: the file is left as it was
  kWrongIcon,     // the icon file is not 766 bytes: the built-in icon was written
  kWriteFailed,   // the marker is there but the image could not be written
};

inline constexpr const char* kNotPatchableText = "This exe may be not a ZORBIC v1.13 exe";
inline constexpr const char* kWrongIconText = "Icon file must be 32x32 16 colors.";

// Writes the image of `icon_path` (the built-in icon when empty or not a
// 766-byte file) into `exe_path`. `error` holds the system's reason for
// kWriteFailed.
IconPatch PatchExeIconFile(const std::string& exe_path, const std::string& icon_path,
                           std::string* error);

}  // namespace zorbic

#endif  // ZORBIC_COMPILER_ICON_PATCHER_H_
