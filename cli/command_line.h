// The command-line conventions both tools share: "-" is an operand, "--"
// ends the options, -h and --help print the usage, --version the version,
// any other unknown option is an error that prints the usage.
#ifndef ZORBIC_CLI_COMMAND_LINE_H_
#define ZORBIC_CLI_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace zorbic {

enum class CommandLineOutcome {
  kRun,       // operands and flags are set; the tool does its work
  kAnswered,  // help or version printed: exit 0
  kRefused,   // an unknown option, reported: exit 2
};

// `flags` are the tool's own options without a value; those given land in
// `given` in the order given.
CommandLineOutcome ParseCommandLine(int argc, char** argv, const char* program, const char* usage,
                                    const std::vector<std::string>& flags,
                                    std::vector<std::string>* operands,
                                    std::vector<std::string>* given);

}  // namespace zorbic

#endif  // ZORBIC_CLI_COMMAND_LINE_H_
