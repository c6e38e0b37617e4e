// The editor's entry point.
#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "platform/file_io.h"

namespace {

// The manual page (packaging/man/zorbicide.1.scd) says the same.
constexpr const char* kUsage =
    "usage: zorbicide [FILE]\n"
    "Opens FILE in the ZORBIC source editor, or the scratch file default.tmp when none is given.\n"
    "The words of the command line are joined with single blanks into one name, so a name\n"
    "with blanks needs no quotes.\n"
    "  --help      show this text\n"
    "  --version   show the program's version\n";

}  // namespace

int main(int argc, char** argv) {
  zorbic::IgnoreFileSizeLimitSignal();
  // Answered without a window, so that they work without a desktop too. As
  // the only word, since any other words name the file to open.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("zorbicide " ZORBIC_VERSION);
    return 0;
  }
  return zorbic::RunEditor(argc, argv);
}
