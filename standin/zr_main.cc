// zr.exe, the stand-in ZORBIC compiler: checks a source's blocks, writes the
// verdict to "ZRCompile.log" beside the source and, for a build, writes an
// executable that carries the patchable marker and icon image.
//
//   zr.exe -c SOURCE        check syntax
//   zr.exe -x SOURCE        run (here: the same check)
//   zr.exe -b EXE SOURCE    build an executable
//   zr.exe -f EXE SOURCE    build a final executable (with media)
//
// On Windows the editor hands over one parameter string split at blanks, so
// the words of SOURCE are joined again with single blanks (runs of blanks in
// a path are not kept). EXE may come in double quotes.
//
// Exit status: 0 success, 1 a fault was logged (check failed, source
// unreadable, executable not written), 2 usage error (no log), 3 the log
// could not be written. The editor reads only the log.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "compiler/exe_layout.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "standin/block_checker.h"

namespace zorbic {
namespace {

constexpr char kLogName[] = "ZRCompile.log";
constexpr char kCheckPassed[] = "Compilation Successful. ";
constexpr char kBuildSaved[] = "STANDALONE EXECUTABLE SAVED";

int Usage() {
  std::fputs(
      "usage: zr.exe -c SOURCE | -x SOURCE | -b EXE SOURCE | -f EXE SOURCE\n"
      "  -c check syntax, -x run, -b build executable, -f build final executable\n",
      stderr);
  return 2;
}

std::string JoinWords(const std::vector<std::string>& words, size_t from) {
  std::string joined;
  for (size_t i = from; i < words.size(); ++i) {
    if (i > from) joined += ' ';
    joined += words[i];
  }
  return joined;
}

// The executable the stand-in "builds": a readable header, zeros up to the
// marker, then the icon image where the editor's icon patch expects it.
std::string BuildExecutable(const std::string& source_path, bool final_build) {
  std::string exe(kExeIconOffset + kIconImageSize, '\0');
  const std::string header = std::string("ZORBIC stand-in ") +
                             (final_build ? "final executable" : "executable") +
                             "\r\nsource: " + source_path + "\r\n";
  exe.replace(0, std::min(header.size(), static_cast<size_t>(kExeMarkerOffset)), header);
  exe.replace(kExeMarkerOffset, kExeMarker.size(), kExeMarker);
  exe.replace(kExeIconOffset, kIconImageSize, DefaultExeIconImage());
  return exe;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() < 3) return Usage();
  const std::string& job = args[1];
  const bool build = job == "-b" || job == "-f";
  if (!build && job != "-c" && job != "-x") return Usage();

  std::string exe_path;
  size_t source_from = 2;
  if (build) {
    // A quoted EXE split at its blanks is put together again.
    exe_path = args[2];
    source_from = 3;
    if (exe_path.size() > 1 && exe_path.front() == '"') {
      while (exe_path.back() != '"' && source_from < args.size()) {
        exe_path += ' ' + args[source_from++];
      }
      if (exe_path.size() > 1 && exe_path.back() == '"') {
        exe_path = exe_path.substr(1, exe_path.size() - 2);
      }
    }
    if (exe_path.empty()) return Usage();
  }
  const std::string source_path = JoinWords(args, source_from);
  if (source_path.empty()) return Usage();

  std::string message;
  std::string source;
  std::string error;
  if (ReadFileBytes(source_path, &source, &error) != ReadStatus::kOk) {
    // Ends in a word, never in the path, which could end in a number.
    message = "Source file " + source_path + " cannot be read";
  } else {
    message = CheckSource(source);
  }
  const bool passed = message.empty();
  if (passed && build) {
    if (WriteFileBytes(exe_path, BuildExecutable(source_path, job == "-f"), &error)) {
      message = kBuildSaved;
    } else {
      message = "Executable " + exe_path + " cannot be written";
    }
  } else if (passed) {
    message = kCheckPassed;
  }

  std::puts(message.c_str());
  const std::string log_path = DirectoryPart(source_path) + kLogName;
  if (!WriteFileBytes(log_path, message + "\r\n", &error)) {
    std::fprintf(stderr, "zr.exe: %s: %s\n", log_path.c_str(), error.c_str());
    return 3;
  }
  return message == kCheckPassed || message == kBuildSaved ? 0 : 1;
}

}  // namespace
}  // namespace zorbic

int main(int argc, char** argv) {
  zorbic::IgnoreFileSizeLimitSignal();
  return zorbic::Run(std::vector<std::string>(argv, argv + argc));
}
