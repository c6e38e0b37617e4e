// zorbic-format: the editor's keyword case formatter for scripts and save
// hooks. A file comes out exactly as the editor writes it after opening it,
// Format all and Save.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/standard_streams.h"
#include "editor/text_formatter.h"
#include "platform/file_io.h"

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
// into one buffer. The editor's final empty line gives an empty file its
// CR LF.
std::string FormatSource(const std::string& bytes) {
  if (bytes.empty()) return "\r\n";
  std::string out(zorbic::FormattedRoom(bytes.size()), '\0');
  out.resize(zorbic::FormatLines(bytes, true, out.data()).written);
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
  // Not filled beforehand: only the pages written are touched.
  std::unique_ptr<char[]> formatted;
  size_t room = 0;
  size_t have = 0;
  bool eof = false, any_input = false;
  // Formatting waits for a line end, so that a line read in many small
  // pieces is formatted once, not once a piece.
  bool line_end = false;
  for (;;) {
    if (line_end || eof) {
      if (room < zorbic::FormattedRoom(have)) {
        room = zorbic::FormattedRoom(in.size());
        formatted = std::make_unique_for_overwrite<char[]>(room);
      }
      // The whole lines read so far; at the end, the last one too.
      const zorbic::FormattedLines done =
          zorbic::FormatLines(std::string_view(in.data(), have), eof, formatted.get());
      *changed |= done.changed;
      size_t written = done.written;
      if (eof && !any_input) {
        // An empty input is one empty line.
        std::memcpy(formatted.get(), "\r\n", 2);
        written = 2;
        *changed = true;
      }
      if (out != nullptr && written > 0 &&
          std::fwrite(formatted.get(), 1, written, out) != written) {
        return StreamResult::kIoError;
      }
      if (eof) {
        return out == nullptr || std::fflush(out) == 0 ? StreamResult::kOk : StreamResult::kIoError;
      }
      std::memmove(in.data(), in.data() + done.read, have - done.read);
      have -= done.read;
    }
    if (have == in.size()) in.resize(2 * in.size());  // one line longer than a block
    ssize_t n = 0;
    do {
      n = ::read(STDIN_FILENO, in.data() + have, in.size() - have);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return StreamResult::kIoError;
    if (n == 0) eof = true;
    if (!force && std::memchr(in.data() + have, 0, static_cast<size_t>(n)) != nullptr) {
      return StreamResult::kNul;
    }
    // From the byte before: a CR left waiting for its LF ends a line now.
    line_end = std::any_of(in.data() + have - (have > 0), in.data() + have + n,
                           [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    have += static_cast<size_t>(n);
    any_input |= n > 0;
  }
}

void Complain(const std::string& name, const std::string& what) {
  std::fprintf(stderr, "zorbic-format: %s: %s\n", name.c_str(), what.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  zorbic::IgnoreFileSizeLimitSignal();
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
