// libFuzzer harness over the language server's framing and dispatch: any
// bytes from a client, whole or cut anywhere, must be answered with JSON or
// passed over, never end in a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>

#include "fuzz/lsp_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!zorbic::lsp::RunFuzzSession(data, size)) __builtin_trap();  // every answer is JSON
  return 0;
}
