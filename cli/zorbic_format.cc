// zorbic-format: the editor's keyword case formatter for scripts and save
// hooks. A file comes out exactly as the editor writes it after opening it,
// Format all and Save.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/standard_streams.h"
#include "editor/line_formatter.h"
#include "editor/source_codec.h"
#include "platform/file_io.h"
#include "tools/keyword_table.h"

namespace {

// The manual page (packaging/man/zorbic-format.1.scd) says the same.
constexpr const char* kUsage =
    "usage: zorbic-format [--check] [--force] [FILE...]\n"
    "Writes the ZORBIC command words of each FILE in upper case, in place, with CR LF line ends,\n"
    "as the editor saves a file after Format all. A file that needs no change is not written.\n"
    "With no FILE, or FILE '-', reads standard input and writes standard output.\n"
    "  --check      write nothing; name each FILE that would change, one a line\n"
    "  --force      format a file with NUL bytes too (it is refused as not a source)\n"
    "  -h, --help   show this text\n"
    "  --version    show the program's version\n"
    "Exit status: 0 done, 1 (with --check) some input would change, 2 an error.\n";

enum Exit { kDone = 0, kWouldChange = 1, kError = 2 };

std::string FormatSource(const std::string& bytes) {
  std::vector<std::string> lines = zorbic::SplitSourceLines(bytes);
  for (std::string& line : lines) line = zorbic::FormatLineText(line);
  lines.emplace_back();  // the editor's text always ends with an empty line
  return zorbic::JoinSourceLines(lines);
}

void Complain(const std::string& name, const std::string& what) {
  std::fprintf(stderr, "zorbic-format: %s: %s\n", name.c_str(), what.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  bool force = false;
  std::vector<std::string> files;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
      files.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return kDone;
    } else if (arg == "--version") {
      std::puts("zorbic-format " ZORBIC_VERSION);
      return kDone;
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--force") {
      force = true;
    } else {
      std::fprintf(stderr, "zorbic-format: unknown option %s\n%s", arg.c_str(), kUsage);
      return kError;
    }
  }
  if (files.empty()) files.push_back("-");

  zorbic::LoadKeywordTable();
  bool failed = false;
  bool would_change = false;
  bool stdin_read = false;
  for (const std::string& file : files) {
    const bool is_stdin = file == "-";
    const std::string name = is_stdin ? "standard input" : file;
    std::string bytes, error;
    if (is_stdin) {
      // Standard input holds one text; a second "-" finds it used up and is
      // not a second, empty source.
      if (stdin_read) continue;
      stdin_read = true;
      if (!zorbic::ReadStandardInput(&bytes, &error)) {
        Complain(name, error);
        failed = true;
        continue;
      }
    } else {
      const zorbic::ReadStatus status = zorbic::ReadFileBytes(file, &bytes, &error);
      if (status != zorbic::ReadStatus::kOk) {
        Complain(name, status == zorbic::ReadStatus::kMissing ? "No such file" : error);
        failed = true;
        continue;
      }
    }
    // The editor's reading turns NUL bytes into line breaks, which would
    // ruin a picture or a program handed over by mistake.
    if (!force && bytes.find('\0') != std::string::npos) {
      Complain(name,
               "holds NUL bytes, so it is no ZORBIC source; left as it was (--force formats it)");
      failed = true;
      continue;
    }
    const std::string formatted = FormatSource(bytes);
    if (check) {
      if (formatted != bytes) {
        would_change = true;
        std::printf("%s\n", file.c_str());
      }
      continue;
    }
    if (is_stdin) {
      if (!zorbic::WriteStandardOutput(formatted, &error)) {
        Complain("standard output", error);
        failed = true;
      }
    } else if (formatted != bytes &&
               !zorbic::WriteFileBytes(file, formatted, &error,
                                       zorbic::NonRegularTarget::kWriteAsStream)) {
      Complain(name, error);
      failed = true;
    }
  }
  if (std::fflush(stdout) != 0) failed = true;
  if (failed) return kError;
  return would_change ? kWouldChange : kDone;
}
