// The command-line conventions both tools share: "-" is an operand, "--"
// ends the options, -h and --help print the usage, --version the version,
// any other unknown option is an error that prints the usage.
#ifndef ZORBIC_CLI_COMMAND_LINE_H_
#define ZORBIC_CLI_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace zorbic {

// True when the tool is to do its work with `operands` and the flags
// `given` (its own options without a value, out of `flags`, in the order
// given). False when it is to end at once with `*exit_status`: 0 after
// printing the help or the version, 2 after reporting an unknown option.
bool ParseCommandLine(int argc, char** argv, const char* program, const char* usage,
                      const std::vector<std::string>& flags, std::vector<std::string>* operands,
                      std::vector<std::string>* given, int* exit_status);

}  // namespace zorbic

#endif  // ZORBIC_CLI_COMMAND_LINE_H_
