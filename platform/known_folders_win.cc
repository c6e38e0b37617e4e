// The system's named folders (paths.h), on Windows.
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/paths.h"
#include "platform/windows_text.h"

namespace zorbic {
namespace {

// An empty string stays empty, since a lone separator would name a root folder and hide from
// callers that nothing was found.
std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += kDirSeparator;
  return folder;
}

std::string AskSystem(REFKNOWNFOLDERID id) {
  PWSTR wide = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &wide) == S_OK) {
    folder = AnsiPathFromWide(wide);
  }
  CoTaskMemFree(wide);  // also when the call failed
  return WithSeparator(folder);
}

std::string FromEnvironment(const wchar_t* variable) {
  // Without a buffer the call returns the size with the terminating null: 5 for "C:\X", 0 when the
  // variable is unset.
  const DWORD needed = GetEnvironmentVariableW(variable, nullptr, 0);
  if (needed == 0) return std::string();
  std::wstring value(needed, L'\0');
  const DWORD got = GetEnvironmentVariableW(variable, value.data(), needed);
  // A copy that fits is counted without the null (4 for "C:\X"), so `needed` or more means the
  // value grew between the calls.
  if (got == 0 || got >= needed) return std::string();
  value.resize(got);
  return WithSeparator(AnsiPathFromWide(value));
}

// The full path with backslashes and the long names of the folders that
// exist, without a separator at its end.
std::wstring Comparable(const std::string& path) {
  std::wstring wide = WideFromAnsi(path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  const DWORD full_size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (full_size != 0) {
    std::wstring full(full_size, L'\0');
    const DWORD got = GetFullPathNameW(wide.c_str(), full_size, full.data(), nullptr);
    if (got != 0 && got < full_size) wide.assign(full.data(), got);
  }
  while (!wide.empty() && wide.back() == L'\\') wide.pop_back();
  // The deepest folder that exists has a long name; what follows it stays.
  for (size_t end = wide.size(); end != std::wstring::npos && end > 0;
       end = wide.rfind(L'\\', end - 1)) {
    // Tries the whole path, then ever shorter parents. If only "C:\PROGRA~1" exists,
    // "C:\PROGRA~1\New\a.txt" fails twice, then gives "C:\Program Files" plus the untouched
    // "\New\a.txt".
    const std::wstring existing = wide.substr(0, end);
    const DWORD size = GetLongPathNameW(existing.c_str(), nullptr, 0);
    if (size == 0) continue;
    std::wstring long_name(size, L'\0');
    const DWORD got = GetLongPathNameW(existing.c_str(), long_name.data(), size);
    if (got == 0 || got >= size) continue;
    long_name.resize(got);
    while (!long_name.empty() && long_name.back() == L'\\') long_name.pop_back();
    return long_name + wide.substr(end);
  }
  return wide;
}

}  // namespace

std::string KnownFolderPath(KnownFolder folder) {
  const bool roaming = folder == KnownFolder::kRoamingAppData;
  const std::string asked = AskSystem(roaming ? FOLDERID_RoamingAppData : FOLDERID_LocalAppData);
  return !asked.empty() ? asked : FromEnvironment(roaming ? L"APPDATA" : L"LOCALAPPDATA");
}

std::vector<std::string> ProgramFilesFolders() {
  std::vector<std::string> folders;
  for (const std::string& folder :
       {AskSystem(FOLDERID_ProgramFiles), AskSystem(FOLDERID_ProgramFilesX86),
        FromEnvironment(L"ProgramFiles"), FromEnvironment(L"ProgramW6432"),
        FromEnvironment(L"ProgramFiles(x86)")}) {
    // A folder that several sources name is listed once for each of them.
    if (!folder.empty()) folders.push_back(folder);
  }
  return folders;
}

bool IsInFolder(const std::string& path, const std::string& folder) {
  const std::wstring inner = Comparable(path);
  const std::wstring outer = Comparable(folder);
  // An empty folder would otherwise be a prefix of every path.
  if (outer.empty() || inner.size() < outer.size()) return false;
  // The match must end at a whole name: "C:\Program Files (x86)" has a space at index 16, where
  // "C:\Program Files" ends, so it is not inside.
  if (inner.size() > outer.size() && inner[outer.size()] != L'\\') return false;
  // Compares only the first outer.size() characters, ignoring case by fixed rules rather than the
  // user's locale.
  return CompareStringOrdinal(inner.c_str(), static_cast<int>(outer.size()), outer.c_str(),
                              static_cast<int>(outer.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace zorbic
