// zorbic-format: the editor's keyword case formatter for scripts and save
// hooks. A file comes out exactly as the editor writes it after opening it,
// Format all and Save.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/line_formatter.h"
#include "editor/source_codec.h"
#include "platform/file_io.h"
#include "tools/keyword_table.h"

namespace {

constexpr const char* kUsage =
    "usage: zorbic-format [--check] [FILE...]\n"
    "Writes the ZORBIC command words of each FILE in upper case, in place, with CR LF line ends.\n"
    "With no FILE, or FILE '-', reads standard input and writes standard output.\n"
    "  --check  write nothing; exit 1 when some input would change\n"
    "  --help   show this text\n"
    "Exit status: 0 done, 1 (--check) some input would change, 2 an error.\n";

std::string FormatSource(const std::string& bytes) {
  std::vector<std::string> lines = zorbic::SplitSourceLines(bytes);
  for (std::string& line : lines) line = zorbic::FormatLineText(line);
  lines.emplace_back();  // the editor's text always ends with an empty line
  return zorbic::JoinSourceLines(lines);
}

bool ReadStdin(std::string* bytes) {
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes->append(buffer, n);
  return !std::ferror(stdin);
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::vector<std::string> files;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!options_done && arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!options_done && arg == "--check") {
      check = true;
    } else if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "zorbic-format: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) files.push_back("-");

  zorbic::UseBinaryStandardStreams();
  zorbic::LoadKeywordTable();
  bool failed = false;
  bool would_change = false;
  for (const std::string& file : files) {
    std::string bytes, error;
    if (file == "-") {
      if (!ReadStdin(&bytes)) {
        std::fprintf(stderr, "zorbic-format: standard input: %s\n", std::strerror(errno));
        failed = true;
        continue;
      }
    } else {
      const zorbic::ReadStatus status = zorbic::ReadFileBytes(file, &bytes, &error);
      if (status != zorbic::ReadStatus::kOk) {
        std::fprintf(stderr, "zorbic-format: %s: %s\n", file.c_str(),
                     status == zorbic::ReadStatus::kMissing ? "No such file" : error.c_str());
        failed = true;
        continue;
      }
    }
    const std::string formatted = FormatSource(bytes);
    if (formatted != bytes) would_change = true;
    if (check) continue;
    // Standard output is written by the same routine, as the stream it is.
    const std::string out = file == "-" ? "/dev/stdout" : file;
    if ((file == "-" || formatted != bytes) &&
        !zorbic::WriteFileBytes(out, formatted, &error, zorbic::NonRegularTarget::kWriteAsStream)) {
      std::fprintf(stderr, "zorbic-format: %s: %s\n",
                   file == "-" ? "standard output" : file.c_str(), error.c_str());
      failed = true;
    }
  }
  if (failed) return 2;
  return check && would_change ? 1 : 0;
}
