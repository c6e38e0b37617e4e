#include "compiler/wine.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/file_io.h"
#include "platform/paths.h"

namespace zorbic {
namespace {

#ifdef _WIN32
constexpr bool kRunsWindowsPrograms = true;
#else
constexpr bool kRunsWindowsPrograms = false;
#endif

constexpr std::uint64_t kHeaderOffsetAt = 0x3C;

std::uint32_t LittleEndian32(const std::string& bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The first executable file called `name` in the folders of `path_list`;
// empty entries are passed over rather than read as the working directory.
std::string SearchPath(const std::string& name, const std::string& path_list) {
  size_t start = 0;
  while (start <= path_list.size()) {
    size_t end = path_list.find(':', start);
    if (end == std::string::npos) end = path_list.size();
    std::string folder = path_list.substr(start, end - start);
    if (!folder.empty()) {
      if (folder.back() != '/') folder += '/';
      if (IsExecutableFile(folder + name)) return folder + name;
    }
    start = end + 1;
  }
  return std::string();
}

struct Drive {
  char letter;
  dev_t device;
  ino_t inode;
};

// The drives of the prefix: its dosdevices folder holds one link per
// letter ("c:", "z:"); ports and raw devices ("com1", "c::") are not drives.
// nullopt when the prefix has no such folder yet.
std::optional<std::vector<Drive>> ReadDrives(const std::string& prefix) {
  const std::string folder = prefix + "/dosdevices/";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<Drive> drives;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != 2 || name[1] != ':' || name[0] < 'a' || name[0] > 'z') continue;
    struct stat info;
    if (stat((folder + name).c_str(), &info) != 0) continue;
    drives.push_back({static_cast<char>(name[0] - 'a' + 'A'), info.st_dev, info.st_ino});
  }
  closedir(dir);
  return drives;
}

std::string WithBackslashes(std::string text) {
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

// The source as Wine's separate arguments: word by word when joining the
// words with single blanks gives it back, else whole.
std::vector<std::string> SourceWords(const std::string& source) {
  std::vector<std::string> words;
  size_t start = 0;
  while (true) {
    const size_t blank = source.find(' ', start);
    words.push_back(source.substr(start, blank == std::string::npos ? blank : blank - start));
    if (words.back().empty() || words.back().find('\t') != std::string::npos) return {source};
    if (blank == std::string::npos) return words;
    start = blank + 1;
  }
}

}  // namespace

bool IsWindowsExecutable(const std::string& path) {
  std::string bytes, error;
  if (!ReadFileRange(path, 0, kHeaderOffsetAt + 4, &bytes, &error)) return false;
  if (bytes.size() < kHeaderOffsetAt + 4 || bytes[0] != 'M' || bytes[1] != 'Z') return false;
  const std::uint32_t header = LittleEndian32(bytes.substr(kHeaderOffsetAt));
  std::string signature;
  if (!ReadFileRange(path, header, 4, &signature, &error)) return false;
  return signature == std::string("PE\0\0", 4);
}

WineEnvironment WineEnvironment::FromProcess() {
  WineEnvironment environment;
  if (const char* wine = std::getenv("ZORBIC_WINE")) environment.zorbic_wine = wine;
  if (const char* path = std::getenv("PATH")) environment.path = path;
  const char* prefix = std::getenv("WINEPREFIX");
  const char* home = std::getenv("HOME");
  if (prefix != nullptr && *prefix != '\0') {
    environment.prefix = prefix;
  } else if (home != nullptr) {
    environment.prefix = std::string(home) + "/.wine";
  }
  return environment;
}

std::string FindWineProgram(const WineEnvironment& environment) {
  const std::string name = environment.zorbic_wine && !environment.zorbic_wine->empty()
                               ? *environment.zorbic_wine
                               : std::string("wine");
  if (name.find('/') == std::string::npos) return SearchPath(name, environment.path);
  // The job starts in another folder: a relative name is taken from here.
  const std::string path = IsAbsolutePath(name) ? name : WorkingDirectory() + name;
  return IsExecutableFile(path) ? path : std::string();
}

std::string WindowsNameUnderWine(const std::string& path, const std::string& prefix) {
  if (!IsAbsolutePath(path)) return WithBackslashes(path);
  std::string clean;  // runs of slashes name one separator
  for (char c : path) {
    if (c != '/' || clean.empty() || clean.back() != '/') clean += c;
  }
  const std::optional<std::vector<Drive>> drives = ReadDrives(prefix);
  // A prefix not made yet: Wine's first start gives it Z: for the root.
  if (!drives) return "Z:" + WithBackslashes(clean);
  // From the path up to the root, the first folder that is a drive's.
  std::string folder = clean;
  while (true) {
    struct stat info;
    if (stat(folder.empty() ? "/" : folder.c_str(), &info) == 0) {
      for (const Drive& drive : *drives) {
        if (drive.device == info.st_dev && drive.inode == info.st_ino) {
          const std::string rest = WithBackslashes(clean.substr(folder.size()));
          return std::string(1, drive.letter) + ":" +
                 (rest.empty() || rest[0] != '\\' ? "\\" : "") + rest;
        }
      }
    }
    if (folder.empty()) break;
    folder.resize(folder.rfind('/'));
  }
  return "\\\\?\\unix" + WithBackslashes(clean);
}

CompilerStart PlanCompilerStart(CompilerJob job, const std::string& compiler_path,
                                const std::string& source_path, const std::string& source_directory,
                                const std::string& exe, const WineEnvironment& environment) {
  CompilerStart start;
  if (kRunsWindowsPrograms || !IsWindowsExecutable(compiler_path)) {
    const CompilerLaunch launch =
        CompilerLaunchFor(job, compiler_path, source_path, source_directory, exe);
    start.program = compiler_path;
    start.arguments = launch.arguments;
    start.parameters = launch.parameters;
    start.working_directory = launch.working_directory;
    return start;
  }
  const std::string wine = FindWineProgram(environment);
  if (wine.empty()) {
    start.route = CompilerRoute::kWineMissing;
    return start;
  }
  const CompilerLaunch launch =
      CompilerLaunchFor(job, compiler_path, WindowsNameUnderWine(source_path, environment.prefix),
                        source_directory, WindowsNameUnderWine(exe, environment.prefix));
  start.route = CompilerRoute::kWine;
  start.program = wine;
  start.arguments = {compiler_path};
  // The source is always the last argument.
  start.arguments.insert(start.arguments.end(), launch.arguments.begin(),
                         launch.arguments.end() - 1);
  for (std::string& word : SourceWords(launch.arguments.back())) {
    start.arguments.push_back(std::move(word));
  }
  start.working_directory = launch.working_directory;
  return start;
}

}  // namespace zorbic
