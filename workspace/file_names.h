// The names of the files the editor keeps beside itself or looks for: the
// compiler, the settings and the scratch file.
#ifndef ZORBIC_WORKSPACE_FILE_NAMES_H_
#define ZORBIC_WORKSPACE_FILE_NAMES_H_

namespace zorbic {

inline constexpr const char* kCompilerName = "zr.exe";
inline constexpr const char* kSettingsName = "ide.ini";
inline constexpr const char* kScratchName = "default.tmp";

}  // namespace zorbic

#endif  // ZORBIC_WORKSPACE_FILE_NAMES_H_
