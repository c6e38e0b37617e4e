// zorbic_probe.exe: a Windows program that notes how it was started, for
// the tests that run the Windows editor under Wine. It appends its whole
// command line and its working directory, one line each, to probe.txt
// beside itself. Started as a compiler ("-c SOURCE", as the editor starts
// zr.exe), it also leaves the log of a passed check beside the source.
//
// zorbic_probe.exe --query-end-session TITLE asks the window titled TITLE
// whether the session may end, as Windows does first at a logoff
// (WM_QUERYENDSESSION), and prints its answer (1 yes, 0 no); no
// WM_ENDSESSION follows. Exit status 4: no such window.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/windows_text.h"

namespace {

constexpr char kCheckFlag[] = "-c ";

// What follows the program's name on a command line: the name ends at the
// closing quote when it starts with one, else at the first blank.
std::string ParametersOf(const std::string& line) {
  size_t end = line.empty() || line[0] != '"' ? line.find(' ') : line.find('"', 1);
  if (end == std::string::npos) return std::string();
  if (line[end] == '"') ++end;
  while (end < line.size() && line[end] == ' ') ++end;
  return line.substr(end);
}

int AskWhetherTheSessionMayEnd(const std::string& title) {
  const HWND window = FindWindowW(nullptr, zorbic::WideFromAnsi(title).c_str());
  if (window == nullptr) return 4;
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 30000,
                          &answer) == 0) {
    return 5;
  }
  std::printf("%d\n", answer != 0 ? 1 : 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zorbic;
  if (argc == 3 && std::strcmp(argv[1], "--query-end-session") == 0) {
    return AskWhetherTheSessionMayEnd(argv[2]);
  }
  const std::string line = AnsiPathFromWide(GetCommandLineW());
  const std::string own_folder = DirectoryPart(ExecutablePath());
  const std::string note = own_folder + "probe.txt";
  std::string before, error;
  if (ReadFileBytes(note, &before, &error) == ReadStatus::kError) return 2;
  if (!WriteFileBytes(note, before + line + "\n" + WorkingDirectory() + "\n", &error)) return 2;
  const std::string parameters = ParametersOf(line);
  if (parameters.rfind(kCheckFlag, 0) != 0) return 0;
  const std::string source = parameters.substr(sizeof kCheckFlag - 1);
  return WriteFileBytes(DirectoryPart(source) + "ZRCompile.log", "Compilation Successful. \r\n",
                        &error)
             ? 0
             : 3;
}
