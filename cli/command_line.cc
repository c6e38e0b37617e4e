/*
 * Sorts the arguments in one pass from left to right into operands and flags, ending at the first
 * help, version or unknown option, so later arguments go unseen.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>

namespace zorbic {

bool ParseCommandLine(int argc, char** argv, const char* program, const char* usage,
                      const std::vector<std::string>& flags, std::vector<std::string>* operands,
                      std::vector<std::string>* given, int* exit_status) {
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Tested first, so that after "--" even a known option is an operand: "-- --check" gives the
    // operand "--check".
    if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
      operands->push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      *exit_status = 0;
      return false;
    } else if (arg == "--version") {
      std::printf("%s %s\n", program, ZORBIC_VERSION);
      *exit_status = 0;
      return false;
    } else if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
      given->push_back(arg);
    } else {
      std::fprintf(stderr, "%s: unknown option %s\n%s", program, arg.c_str(), usage);
      *exit_status = 2;
      return false;
    }
  }
  // *exit_status is left as it was here, so the caller's initial value stands.
  return true;
}

}  // namespace zorbic
