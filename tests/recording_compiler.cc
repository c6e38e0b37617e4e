// The compiler of the compiler tests, a program on both systems (a script
// would not start on Windows). Beside itself it appends the words it was
// started with, each in brackets, to calls.txt and its working folder to
// cwd.txt. When the test left log.N for this, the N-th, call, it copies it
// to ZRCompile.log beside the source; for a build (-b EXE SOURCE, -f EXE
// SOURCE) it copies exe.template, when there is one, to EXE. When the test
// left `hold` beside it, it first waits (up to five seconds) for a file
// `go` in its working folder, and notes "waited" in waited.txt beside
// itself when it came.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_io.h"
#include "platform/paths.h"

namespace {

std::string Read(const std::string& path) {
  std::string bytes;
  std::string error;
  zorbic::ReadFileBytes(path, &bytes, &error);
  return bytes;
}

bool Append(const std::string& path, const std::string& line) {
  std::string error;
  return zorbic::WriteFileBytes(path, Read(path) + line + "\n", &error);
}

bool CopyIfThere(const std::string& from, const std::string& to) {
  std::string bytes;
  std::string error;
  if (zorbic::ReadFileBytes(from, &bytes, &error) != zorbic::ReadStatus::kOk) return true;
  return zorbic::WriteFileBytes(to, bytes, &error);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  const std::string here = zorbic::DirectoryPart(argv[0]);
  std::string call;
  for (const std::string& word : words) call += "[" + word + "]";
  std::error_code failed;
  const std::string folder = std::filesystem::current_path(failed).string();
  if (!Append(here + "calls.txt", call) || !Append(here + "cwd.txt", folder)) return 3;
  if (std::filesystem::exists(here + "hold", failed)) {
    for (int i = 0; i < 500 && !std::filesystem::exists("go", failed); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (std::filesystem::exists("go", failed) && !Append(here + "waited.txt", "waited")) return 3;
  }
  size_t calls = 0;
  for (char c : Read(here + "calls.txt")) calls += c == '\n';

  const bool build = !words.empty() && (words[0] == "-b" || words[0] == "-f");
  const size_t source_at = build ? 2 : 1;
  if (words.size() <= source_at) return 2;
  const std::string& source = words[source_at];
  if (!CopyIfThere(here + "log." + std::to_string(calls),
                   zorbic::DirectoryPart(source) + "ZRCompile.log")) {
    return 3;
  }
  if (build && !CopyIfThere(here + "exe.template", words[1])) return 3;
  return 0;
}
