// One session of the language server over bytes from a client, as the
// fuzz harness (fuzz/fuzz_lsp.cc) runs it and the tests replay its finds: the
// server is initialized and holds an open document, so that requests reach
// the features; the first byte chooses between a framed stream, cut in two
// where it says, and one bare message body, and the position encoding.
#ifndef ZORBIC_FUZZ_LSP_SESSION_H_
#define ZORBIC_FUZZ_LSP_SESSION_H_

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/framing.h"
#include "lsp/server.h"

namespace zorbic::lsp {

// False when some answer is no JSON.
inline bool RunFuzzSession(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return true;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  Server server;
  std::vector<std::string> out;
  server.Handle(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":)"
                R"({"general":{"positionEncodings":[)" +
                    std::string(data[0] & 1 ? R"("utf-8")" : R"("utf-16")") + "]}}}}",
                &out);
  server.Handle(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
                R"({"uri":"file:///f.zra","version":1,"text":)"
                R"("for i\r\n\u20acprint \"\u00e9\" \ud83d\ude00\nnext\rlabel:\n\u0080"}}})",
                &out);
  if ((data[0] & 2) == 0) {
    server.Handle(bytes, &out);
  } else {
    MessageReader reader;
    const size_t cut = bytes.empty() ? 0 : (data[0] >> 2) % (bytes.size() + 1);
    for (const std::string_view piece : {bytes.substr(0, cut), bytes.substr(cut)}) {
      reader.Feed(piece);
      for (auto event = reader.Next(); event.kind != MessageReader::Kind::kNone && !server.exited();
           event = reader.Next()) {
        if (event.kind == MessageReader::Kind::kBody) {
          server.Handle(event.text, &out);
        } else {
          server.HandleFault(event.text, &out);
        }
      }
    }
  }
  for (const std::string& body : out) {
    if (!nlohmann::json::accept(body)) return false;
  }
  return true;
}

}  // namespace zorbic::lsp

#endif  // ZORBIC_FUZZ_LSP_SESSION_H_
