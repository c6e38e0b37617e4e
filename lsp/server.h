// The language server's protocol logic, without processes: each message body
// in, the bodies to send out. Requests are answered in the order they come;
// each change of a document publishes its diagnostics.
#ifndef ZORBIC_LSP_SERVER_H_
#define ZORBIC_LSP_SERVER_H_

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/document.h"

namespace zorbic::lsp {

// The protocol's error codes.
enum ErrorCode {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
};

class Server {
 public:
  Server();
  ~Server();

  // One message body. The bodies to send (answers, notifications) are
  // appended to `out`.
  void Handle(std::string_view body, std::vector<std::string>* out);
  // A message whose framing was wrong: answered as unreadable.
  void HandleFault(std::string_view what, std::vector<std::string>* out);

  // Whether `exit` came, and the status the process ends with: 0 after
  // `shutdown`, 1 without, as the protocol says. The same when the input
  // closes.
  bool exited() const { return exited_; }
  int ExitStatus() const { return shut_down_ ? 0 : 1; }

  PositionEncoding encoding() const { return encoding_; }
  // The open document of `uri`, or nullptr.
  const Document* Find(const std::string& uri) const;

 private:
  nlohmann::json Call(const std::string& method, const nlohmann::json& params);
  void Notify(const std::string& method, const nlohmann::json& params,
              std::vector<std::string>* out);
  void Publish(const std::string& uri, const nlohmann::json& version,
               std::vector<std::string>* out);

  nlohmann::json Initialize(const nlohmann::json& params);
  nlohmann::json Formatting(const nlohmann::json& params);
  nlohmann::json RangeFormatting(const nlohmann::json& params);
  nlohmann::json OnTypeFormatting(const nlohmann::json& params);
  nlohmann::json Completion(const nlohmann::json& params);
  nlohmann::json DocumentSymbols(const nlohmann::json& params);
  nlohmann::json FoldingRanges(const nlohmann::json& params);

  // The open document a request names; it must fit in the editor.
  const Document& Open(const nlohmann::json& params) const;
  size_t ColumnOf(const Document& document, const nlohmann::json& position) const;
  // The edits that format lines [first, last]; with `line_ends`, their line
  // ends become CR LF and a last line gets one, as zorbic-format writes them.
  nlohmann::json FormatEdits(const Document& document, int first, int last, bool line_ends) const;

  bool initialized_ = false;
  bool shut_down_ = false;
  bool exited_ = false;
  PositionEncoding encoding_ = PositionEncoding::kUtf16;
  std::map<std::string, Document> documents_;
};

}  // namespace zorbic::lsp

#endif  // ZORBIC_LSP_SERVER_H_
