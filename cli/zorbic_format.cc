// zorbic-format: the editor's keyword case formatter for scripts and save
// hooks. A file comes out exactly as the editor writes it after opening it,
// Format all and Save.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/line_formatter.h"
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

// The editor's reading of the file (lines end at CR, LF, CR LF or NUL),
// every line formatted and written with CR LF, in one pass over the bytes
// into one buffer.
std::string FormatSource(const std::string& bytes) {
  const size_t n = bytes.size();
  // Lines end in CR LF; the editor's final empty line gives an empty file
  // its CR LF. Sized once, so that no page is touched twice.
  size_t line_ends = 1;
  for (const char c : bytes) line_ends += c == '\r' || c == '\n' || c == '\0';
  std::string out(n + line_ends + 1, '\0');
  char* to = out.data();
  size_t pos = 0;
  do {
    size_t end = pos;
    while (end < n) {
      const unsigned char c = static_cast<unsigned char>(bytes[end]);
      if (c <= '\r' && (c == '\r' || c == '\n' || c == 0)) break;
      ++end;
    }
    zorbic::FormatLineInto(std::string_view(bytes).substr(pos, end - pos), to);
    to += end - pos;
    *to++ = '\r';
    *to++ = '\n';
    pos = end + 1;
    // CR LF is one line end; LF CR is two.
    if (end < n && bytes[end] == '\r' && pos < n && bytes[pos] == '\n') ++pos;
  } while (pos < n);
  out.resize(static_cast<size_t>(to - out.data()));
  return out;
}

// Straight into the string, which is sized once when the input is a file.
bool ReadStdin(std::string* bytes) {
  struct stat st;
  if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    bytes->reserve(static_cast<size_t>(st.st_size) + 1);
  }
  for (;;) {
    const size_t used = bytes->size();
    bytes->resize(std::max(bytes->capacity(), used + 65536));
    const ssize_t n = ::read(STDIN_FILENO, bytes->data() + used, bytes->size() - used);
    if (n < 0 && errno == EINTR) {
      bytes->resize(used);
      continue;
    }
    bytes->resize(used + static_cast<size_t>(std::max<ssize_t>(n, 0)));
    if (n <= 0) return n == 0;
  }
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
    if (file == "-") {
      if (std::fwrite(formatted.data(), 1, formatted.size(), stdout) != formatted.size() ||
          std::fflush(stdout) != 0) {
        std::fprintf(stderr, "zorbic-format: standard output: %s\n", std::strerror(errno));
        failed = true;
      }
    } else if (formatted != bytes && !zorbic::WriteFileAtomic(file, formatted, &error)) {
      std::fprintf(stderr, "zorbic-format: %s: %s\n", file.c_str(), error.c_str());
      failed = true;
    }
  }
  if (failed) return 2;
  return check && would_change ? 1 : 0;
}
