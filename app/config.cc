#include "app/config.h"

#include <algorithm>

#include "platform/file_io.h"
#include "platform/name_lookup.h"
#include "platform/paths.h"

namespace zorbic {

std::string FindProgramDirectory(std::string_view executable_path) {
  return DirectoryPart(executable_path);
}

std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (true) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      const size_t end = close == std::string_view::npos ? line.size() : close;
      words.emplace_back(line.substr(i + 1, end - i - 1));
      i = close == std::string_view::npos ? line.size() : close + 1;
    } else {
      const size_t end = std::min(line.find(' ', i), line.size());
      words.emplace_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

std::string JoinStartWords(const std::vector<std::string>& words) {
  std::string name = words.size() > 1 ? words[1] : std::string();
  for (size_t i = 2; i <= static_cast<size_t>(kStartWords) && i < words.size(); ++i) {
    if (!words[i].empty()) name += " " + words[i];
  }
  return name;
}

void DetermineStartFile(AppState& state, const std::vector<std::string>& words) {
  const std::string name = JoinStartWords(words);
  // No scratch folder: the text is tied to no file until it is saved.
  if (name.empty() && state.scratch_directory.empty()) {
    state.current_source_path.clear();
  } else {
    state.current_source_path = name.empty() ? state.scratch_directory + state.scratch_name : name;
  }
}

namespace {

// A path typed into ide.ini by hand: "~/" is the home folder (InHome), and
// a relative path is taken from the folder that holds ide.ini, not from
// wherever the editor happened to be started.
std::string ResolveSettingsPath(const std::string& path, const std::string& settings_directory) {
  if (path.empty() || IsAbsolutePath(path)) return path;
  const std::string in_home = InHome(path);
  if (!in_home.empty()) return in_home;
  return settings_directory + path;
}

}  // namespace

bool LocateCompiler(AppState& state, Platform& platform) {
  // In any case: a Windows installation may spell it "ZR.EXE".
  const std::string beside = FindIgnoringCase(state.program_directory, kCompilerName);
  if (PathExists(beside)) {
    state.compiler_path = beside;
    return true;
  }
  // No settings folder: ide.ini is neither read nor written.
  const std::string settings =
      state.settings_directory.empty() ? "" : state.settings_directory + kSettingsName;
  if (PathExists(settings)) {
    // Only the first line counts: what follows it, however much (a file
    // of gigabytes), is never read.
    std::string bytes, error;
    state.compiler_path = ResolveSettingsPath(
        ReadFileRange(settings, 0, kSettingsReadLimit, &bytes, &error) ? FirstLineOf(bytes) : "",
        state.settings_directory);
  }
  if (!PathExists(state.compiler_path)) {
    const std::string folder = platform.FolderRequester(kCompilerFolderTitle);
    state.compiler_path = FindIgnoringCase(folder, kCompilerName);
    // Cancelled: a line the user edited by hand stays for them to mend.
    // Otherwise the writing routine replaces the old ide.ini whole, which
    // is deleting and re-creating it in one step. A failed write is not
    // reported: the start carries on either way.
    std::string error;
    if (!folder.empty() && !settings.empty()) {
      WriteFileBytes(settings, state.compiler_path, &error);
    }
  }
  return PathExists(state.compiler_path);
}

}  // namespace zorbic
