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

#include "cli/command_line.h"
#include "cli/standard_streams.h"
#include "editor/line_formatter.h"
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

constexpr const char* kNulText =
    "holds NUL bytes, so it is no ZORBIC source; left as it was (--force formats it)";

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

// Standard input to standard output (none for --check) a block at a time,
// with the same lines and bytes as FormatSource: the memory touched stays a
// few blocks, whatever the size of the input. Sets *changed when the output
// differs from the input. kIoError on a read or write error, errno telling.
// Without `force`, each block is looked at for NUL bytes as it is read, before
// any line of it is written: a picture or program (NUL within its first block)
// writes nothing; a NUL further on ends the output where it stands.
enum class StreamResult { kOk, kIoError, kNul };

StreamResult FormatStream(std::FILE* out, bool force, bool* changed) {
  zorbic::UseBinaryStandardStreams();
  std::vector<char> in(1 << 16);
  std::vector<char> formatted(1 << 16);
  size_t have = 0, used = 0;
  bool eof = false, any_line = false;
  const auto flush = [&] {
    if (out != nullptr && used > 0 && std::fwrite(formatted.data(), 1, used, out) != used) {
      return false;
    }
    used = 0;
    return true;
  };
  const auto emit = [&](const char* line, size_t length) {
    if (formatted.size() - used < length + 2) {
      if (!flush()) return false;
      if (formatted.size() < length + 2) formatted.resize(length + 2);
    }
    zorbic::FormatLineInto(std::string_view(line, length), formatted.data() + used);
    if (std::memcmp(line, formatted.data() + used, length) != 0) *changed = true;
    used += length;
    formatted[used++] = '\r';
    formatted[used++] = '\n';
    return true;
  };
  for (;;) {
    size_t pos = 0;
    for (;;) {
      size_t end = pos;
      while (end < have) {
        const unsigned char c = static_cast<unsigned char>(in[end]);
        if (c <= '\r' && (c == '\r' || c == '\n' || c == 0)) break;
        ++end;
      }
      if (end == have) {
        if (!eof) break;  // the line goes on in the next block
        // The last line has no line end of its own; an empty input is one
        // empty line.
        if (pos < have || !any_line) {
          *changed = true;
          if (!emit(in.data() + pos, have - pos)) return StreamResult::kIoError;
        }
        return flush() && (out == nullptr || std::fflush(out) == 0) ? StreamResult::kOk
                                                                    : StreamResult::kIoError;
      }
      // A CR at the end of the block may be the start of a CR LF.
      if (in[end] == '\r' && end + 1 == have && !eof) break;
      if (!emit(in.data() + pos, end - pos)) return StreamResult::kIoError;
      any_line = true;
      // CR LF is one line end; LF CR is two. Any other end becomes CR LF.
      if (in[end] == '\r' && end + 1 < have && in[end + 1] == '\n') {
        pos = end + 2;
      } else {
        *changed = true;
        pos = end + 1;
      }
    }
    std::memmove(in.data(), in.data() + pos, have - pos);
    have -= pos;
    if (have == in.size()) in.resize(2 * in.size());  // one line longer than a block
    const ssize_t n = ::read(STDIN_FILENO, in.data() + have, in.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return StreamResult::kIoError;
    }
    if (n == 0) eof = true;
    if (!force && std::memchr(in.data() + have, 0, static_cast<size_t>(n)) != nullptr) {
      return StreamResult::kNul;
    }
    have += static_cast<size_t>(n);
  }
}

void Complain(const std::string& name, const std::string& what) {
  std::fprintf(stderr, "zorbic-format: %s: %s\n", name.c_str(), what.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files, flags;
  int exit_status = kDone;
  if (!zorbic::ParseCommandLine(argc, argv, "zorbic-format", kUsage, {"--check", "--force"}, &files,
                                &flags, &exit_status)) {
    return exit_status;
  }
  const auto given = [&flags](const char* flag) {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
  };
  // Names and formatted text go out as the bytes they are, on every system.
  zorbic::UseBinaryStandardStreams();
  const bool check = given("--check");
  const bool force = given("--force");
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
      bool changed = false;
      switch (FormatStream(check ? nullptr : stdout, force, &changed)) {
        case StreamResult::kOk:
          break;
        case StreamResult::kIoError:
          Complain(std::ferror(stdout) ? "standard output" : name, std::strerror(errno));
          failed = true;
          break;
        case StreamResult::kNul:
          Complain(name, kNulText);
          failed = true;
          break;
      }
      if (check && changed) {
        would_change = true;
        std::printf("%s\n", file.c_str());
      }
      continue;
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
      Complain(name, kNulText);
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
    if (formatted != bytes && !zorbic::WriteFileBytes(file, formatted, &error,
                                                      zorbic::NonRegularTarget::kWriteAsStream)) {
      Complain(name, error);
      failed = true;
    }
  }
  if (std::fflush(stdout) != 0) failed = true;
  if (failed) return kError;
  return would_change ? kWouldChange : kDone;
}
