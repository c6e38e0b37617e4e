// Standard input and output as whole byte strings, for the command-line
// tools' "-" operand.
#ifndef ZORBIC_CLI_STANDARD_STREAMS_H_
#define ZORBIC_CLI_STANDARD_STREAMS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zorbic {

// Both return false with the reason in `error`. More than `max_bytes` is
// refused.
bool ReadStandardInput(std::string* bytes, std::string* error,
                       std::uint64_t max_bytes = UINT64_MAX);
bool WriteStandardOutput(std::string_view bytes, std::string* error);

}  // namespace zorbic

#endif  // ZORBIC_CLI_STANDARD_STREAMS_H_
