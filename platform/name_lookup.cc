#include "platform/name_lookup.h"

#include <dirent.h>

#include <algorithm>
#include <vector>

#include "platform/paths.h"

namespace zorbic {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && EndsWithIgnoreCase(a, b);
}

// The entry of `folder` called `name` in any case; "" when there is none.
// Entries are compared in sorted order, so the choice among several that
// differ only in case does not depend on the order the system lists them.
std::string EntryIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return std::string();
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(dir)) {
    if (EqualIgnoringCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
  }
  closedir(dir);
  if (matches.empty()) return std::string();
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string FindIgnoringCase(const std::string& directory, std::string_view relative) {
  if (directory.empty()) return std::string(relative);
  std::string path = directory;
  bool found = true;  // every part so far exists, so its folder can be read
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find(kDirSeparator, start);
    if (end == std::string_view::npos) end = relative.size();
    std::string part(relative.substr(start, end - start));
    if (found && !part.empty() && !PathExists(path + part)) {
      const std::string entry = EntryIgnoringCase(path, part);
      if (entry.empty()) {
        found = false;
      } else {
        part = entry;
      }
    }
    path += part;
    if (end < relative.size()) path += kDirSeparator;
    start = end + 1;
  }
  return path;
}

}  // namespace zorbic
