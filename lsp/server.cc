/*
 * Answers the client's JSON-RPC messages from the documents it has open. Handle parses a body and
 * sends a request to Call, which gives exactly one answer, or a notification to Notify, which
 * changes documents_ and publishes diagnostics. Handlers throw RequestError to refuse; Handle
 * makes it an error answer, Notify a line in the client's log. Initialize must come first: it
 * fixes encoding_, in which positions are read and written from then on. Formatting goes through
 * FormatEdits, and the features that read a document get it from Open. Messages are appended to
 * `out` as bare JSON bodies, without a frame.
 */
#include "lsp/server.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "editor/block_structure.h"
#include "editor/completion.h"
#include "editor/line_formatter.h"
#include "editor/source_codec.h"
#include "editor/text_search.h"
#include "platform/windows1252.h"
#include "tools/keyword_table.h"

namespace zorbic::lsp {
namespace {

using nlohmann::json;

// What a handler throws to answer with an error.
struct RequestError {
  int code;
  std::string message;
};

// These four are the protocol's own numbers for its severities and kinds, so their values are
// fixed by the client's side.
constexpr int kSeverityError = 1;
constexpr int kSymbolFunction = 12;
constexpr int kSymbolKey = 20;
constexpr int kCompletionKeyword = 14;

// zorbic-format's words for the same refusal.
constexpr const char* kNulText =
    "the text holds NUL bytes, so it is no ZORBIC source; left as it was";

std::string Dump(const json& message) {
  // Text that came in as UTF-8 goes out as it came; nothing else reaches a
  // message, but a bad byte must not end the server.
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

json Answer(const json& id, json result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

json ErrorAnswer(const json& id, int code, const std::string& message) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

// The reference points into `object`, so it lives no longer than the params do. A request without
// params arrives here as null and is refused as no object.
const json& Member(const json& object, const char* name) {
  if (!object.is_object()) throw RequestError{kInvalidParams, "params are no object"};
  const auto found = object.find(name);
  if (found == object.end()) throw RequestError{kInvalidParams, std::string("no ") + name};
  return *found;
}

std::string StringMember(const json& object, const char* name) {
  const json& value = Member(object, name);
  if (!value.is_string()) throw RequestError{kInvalidParams, std::string(name) + " is no string"};
  return value.get<std::string>();
}

std::int64_t IntegerMember(const json& object, const char* name) {
  const json& value = Member(object, name);
  // An integer above INT64_MAX is held unsigned and would turn negative in the conversion, so it
  // is refused; so is 1.0, which JSON parsing holds as a float.
  if (!value.is_number_integer() ||
      (value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX)) {
    throw RequestError{kInvalidParams, std::string(name) + " is no integer"};
  }
  return value.get<std::int64_t>();
}

// Nothing is checked against a text here: a negative or far too large line passes, and
// Document::ColumnOf refuses it.
Position PositionOf(const json& position) {
  return {IntegerMember(position, "line"), IntegerMember(position, "character")};
}

json ToJson(Position p) { return {{"line", p.line}, {"character", p.character}}; }

json RangeJson(Position start, Position end) {
  return {{"start", ToJson(start)}, {"end", ToJson(end)}};
}

std::string Where(Position p) {
  return "line " + std::to_string(p.line) + ", character " + std::to_string(p.character);
}

std::string CodePointName(char32_t c) {
  // "U+", at most eight hex digits and the closing NUL take 11 of the 16 bytes.
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

std::string TooLarge(const Document& document) {
  return "the text has " + std::to_string(document.EditorLength()) +
         " characters; the editor holds " + std::to_string(kTextCapacity) + " at most";
}

json Diagnostic(Position start, Position end, const std::string& message) {
  return {{"range", RangeJson(start, end)},
          {"severity", kSeverityError},
          {"source", "zorbic"},
          {"message", message}};
}

json Diagnostics(const Document& document, PositionEncoding encoding) {
  json list = json::array();
  // An oversized text gets this one mark at its start and is not read for blocks, in line with
  // Open, which refuses requests on it.
  if (document.EditorLength() > static_cast<size_t>(kTextCapacity)) {
    list.push_back(Diagnostic({0, 0}, {0, 0}, "The " + TooLarge(document)));
    return list;
  }
  // The margin's marks: one a fault, over its line.
  for (const BlockFault& fault : ReadBlockStructure(document.bytes()).faults) {
    list.push_back(
        Diagnostic({fault.line, 0},
                   document.PositionOf(fault.line, document.LineBytes(fault.line).size(), encoding),
                   fault.reason));
  }
  // A text written in another script would mark every letter: the first
  // ones are enough to tell.
  constexpr size_t kMostForeign = 1000;
  for (const ForeignCharacter& c : document.foreign()) {
    // The limit counts the block faults already in the list, so a text with 1000 of them shows no
    // foreign characters.
    if (list.size() >= kMostForeign) break;
    // A foreign character is one byte column wide, so column + 1 is its end; PositionOf widens
    // that to the client's units, such as 2 for a surrogate pair.
    list.push_back(Diagnostic(document.PositionOf(c.line, c.column, encoding),
                              document.PositionOf(c.line, c.column + 1, encoding),
                              CodePointName(c.code_point) +
                                  " is no Windows-1252 character: a ZORBIC file cannot hold it"));
  }
  return list;
}

}  // namespace

// The keyword table is loaded before a message can be handled, since Completion takes its words
// from it.
Server::Server() { LoadKeywordTable(); }
Server::~Server() = default;

// Null when the document is not open. The pointer goes into documents_, so it must not be kept
// past a didClose.
const Document* Server::Find(const std::string& uri) const {
  const auto found = documents_.find(uri);
  return found == documents_.end() ? nullptr : &found->second;
}

// The id is null because a framing fault cannot be tied to a request.
void Server::HandleFault(std::string_view what, std::vector<std::string>* out) {
  out->push_back(Dump(ErrorAnswer(nullptr, kParseError, std::string(what))));
}

void Server::Handle(std::string_view body, std::vector<std::string>* out) {
  // With exceptions turned off, a body that does not parse comes back as a discarded value, tested
  // next.
  json message = json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    out->push_back(Dump(ErrorAnswer(nullptr, kParseError, "the message is no JSON")));
    return;
  }
  const json no_id;
  const auto id = message.is_object() ? message.find("id") : message.end();
  const bool has_id = message.is_object() && id != message.end();
  const json& id_value = has_id ? *id : no_id;
  const auto method = message.is_object() ? message.find("method") : message.end();
  // A null or fractional id counts as present but not valid, so such a message is answered with an
  // error under a null id and is not taken for a notification.
  const bool valid_id = has_id && (id->is_string() || id->is_number_integer());
  // The object test comes first because value() throws on other types, and this line stands
  // outside the try. An array of messages is no object, so a batch gets this one error.
  if (!message.is_object() || message.value("jsonrpc", json()) != "2.0" || (has_id && !valid_id)) {
    out->push_back(Dump(
        ErrorAnswer(valid_id ? id_value : json(), kInvalidRequest, "no JSON-RPC 2.0 message")));
    return;
  }
  if (method == message.end()) return;  // an answer to the server: it asks nothing
  if (!method->is_string()) {
    if (has_id) out->push_back(Dump(ErrorAnswer(id_value, kInvalidRequest, "no method")));
    return;
  }
  const std::string name = method->get<std::string>();
  const auto params_at = message.find("params");
  // Missing params become null, which Member turns into an invalid params error for the methods
  // that need them.
  const json& params = params_at == message.end() ? no_id : *params_at;
  // Notifications leave before the state checks below, because Notify has its own and must not
  // answer with an error.
  if (!has_id) {
    Notify(name, params, out);
    return;
  }
  if (!initialized_ && name != "initialize") {
    out->push_back(Dump(ErrorAnswer(id_value, kServerNotInitialized, "initialize comes first")));
    return;
  }
  // After shutdown every request is refused, a second shutdown too; only the exit notification
  // still has an effect.
  if (shut_down_) {
    out->push_back(Dump(ErrorAnswer(id_value, kInvalidRequest, "the server is shut down")));
    return;
  }
  try {
    // The answer is complete before push_back runs, so a handler that throws leaves nothing in
    // `out` and the catch adds the only answer.
    out->push_back(Dump(Answer(id_value, Call(name, params))));
  } catch (const RequestError& error) {
    // RequestError is no std::exception and needs its own clause, while json::exception is one and
    // must be caught before the general clause, or a type error in the client's values would be
    // told as an internal error.
    out->push_back(Dump(ErrorAnswer(id_value, error.code, error.message)));
  } catch (const json::exception& error) {
    out->push_back(Dump(ErrorAnswer(id_value, kInvalidParams, error.what())));
  } catch (const std::exception& error) {
    out->push_back(Dump(ErrorAnswer(id_value, kInternalError, error.what())));
  }
}

// A method offered by Initialize needs its branch here. The state checks are already done by
// Handle, except that Initialize itself refuses a second call.
json Server::Call(const std::string& method, const json& params) {
  if (method == "initialize") return Initialize(params);
  if (method == "shutdown") {
    shut_down_ = true;
    return nullptr;
  }
  if (method == "textDocument/formatting") return Formatting(params);
  if (method == "textDocument/rangeFormatting") return RangeFormatting(params);
  if (method == "textDocument/onTypeFormatting") return OnTypeFormatting(params);
  if (method == "textDocument/completion") return Completion(params);
  if (method == "textDocument/documentSymbol") return DocumentSymbols(params);
  if (method == "textDocument/foldingRange") return FoldingRanges(params);
  throw RequestError{kMethodNotFound, "no method " + method};
}

void Server::Notify(const std::string& method, const json& params, std::vector<std::string>* out) {
  // Tested before the state, so a client can end the server without initialize and after shutdown.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  // Methods without a branch below, such as "initialized", are passed over in silence.
  if (!initialized_ || shut_down_) return;  // dropped, as the protocol says
  // A notification gets no answer: one that cannot be followed is told in
  // the client's log.
  const auto complain = [out](const std::string& text) {
    out->push_back(Dump({{"jsonrpc", "2.0"},
                         {"method", "window/logMessage"},
                         {"params", {{"type", 1}, {"message", "zorbic-lsp: " + text}}}}));
  };
  try {
    if (method == "textDocument/didOpen") {
      const json& item = Member(params, "textDocument");
      const std::string uri = StringMember(item, "uri");
      // Opening a uri that is already open replaces its text.
      documents_.insert_or_assign(uri, Document(StringMember(item, "text")));
      Publish(uri, item.value("version", json()), out);
    } else if (method == "textDocument/didChange") {
      const json& item = Member(params, "textDocument");
      const std::string uri = StringMember(item, "uri");
      const auto found = documents_.find(uri);
      if (found == documents_.end()) throw RequestError{kInvalidParams, "no open document " + uri};
      const json& changes = Member(params, "contentChanges");
      if (!changes.is_array()) throw RequestError{kInvalidParams, "contentChanges is no array"};
      // A change that cannot be followed leaves the document out of step
      // whatever is done; the changes before it are kept.
      Document& changed = found->second;
      // The changes apply in order, and each range counts in the text the one before it left. When
      // one throws, the earlier ones stay and no diagnostics are published for the document.
      for (const json& change : changes) {
        const std::string text = StringMember(change, "text");
        // A change without a range carries the whole new text.
        if (!change.contains("range")) {
          changed.SetText(text);
          continue;
        }
        const json& range = Member(change, "range");
        const Range r{PositionOf(Member(range, "start")), PositionOf(Member(range, "end"))};
        if (!changed.Replace(r, text, encoding_)) {
          throw RequestError{kInvalidParams, "a change from " + Where(r.start) + " to " +
                                                 Where(r.end) + " outside the text of " + uri +
                                                 "; the document is out of step: reopen it"};
        }
      }
      Publish(uri, item.value("version", json()), out);
    } else if (method == "textDocument/didClose") {
      const std::string uri = StringMember(Member(params, "textDocument"), "uri");
      // A client shows the last diagnostics it was sent until others come, so closing sends an
      // empty list; a uri that was not open sends nothing.
      if (documents_.erase(uri) > 0) {
        out->push_back(Dump({{"jsonrpc", "2.0"},
                             {"method", "textDocument/publishDiagnostics"},
                             {"params", {{"uri", uri}, {"diagnostics", json::array()}}}}));
      }
    }
  } catch (const RequestError& error) {
    complain(method + ": " + error.message);
  } catch (const std::exception& error) {
    complain(method + ": " + error.what());
  }
}

void Server::Publish(const std::string& uri, const json& version, std::vector<std::string>* out) {
  // at() throws for an unknown uri, so callers must have the document in documents_ first. It
  // builds the full list again each time, since a publish replaces the one before.
  json params = {{"uri", uri}, {"diagnostics", Diagnostics(documents_.at(uri), encoding_)}};
  // The version lets the client drop marks for a text it has since changed; without an integer one
  // the field is left out.
  if (version.is_number_integer()) params["version"] = version;
  out->push_back(Dump(
      {{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", params}}));
}

json Server::Initialize(const json& params) {
  // A second initialize could change encoding_ under a client that already counts in the first
  // one, so it is refused.
  if (initialized_) throw RequestError{kInvalidRequest, "initialize came before"};
  if (!params.is_object()) throw RequestError{kInvalidParams, "params are no object"};
  // UTF-16, the protocol's default, unless the client offers UTF-8, which
  // spares the counting.
  encoding_ = PositionEncoding::kUtf16;
  // The pointer lookup gives the empty array when a step of the path is missing, so a client that
  // offers nothing stays with UTF-16.
  const json offered =
      params.value("/capabilities/general/positionEncodings"_json_pointer, json::array());
  if (offered.is_array() && std::find(offered.begin(), offered.end(), "utf-8") != offered.end()) {
    encoding_ = PositionEncoding::kUtf8;
  }
  initialized_ = true;
  return {{"capabilities",
           {{"positionEncoding", encoding_ == PositionEncoding::kUtf8 ? "utf-8" : "utf-16"},
            // Incremental: a keystroke in a 512 KiB text sends a few bytes,
            // not the whole text.
            {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
            {"documentFormattingProvider", true},
            {"documentRangeFormattingProvider", true},
            {"documentOnTypeFormattingProvider", {{"firstTriggerCharacter", "\n"}}},
            {"completionProvider", json::object()},
            {"documentSymbolProvider", true},
            {"foldingRangeProvider", true}}},
          {"serverInfo", {{"name", "zorbic-lsp"}, {"version", ZORBIC_VERSION}}}};
}

// Gives the document named by params or throws, so callers need no null check. A text over the
// editor's capacity stays open and takes changes, but requests on it are refused until it shrinks.
const Document& Server::Open(const json& params) const {
  const std::string uri = StringMember(Member(params, "textDocument"), "uri");
  const Document* document = Find(uri);
  if (document == nullptr) throw RequestError{kInvalidParams, "no open document " + uri};
  if (document->EditorLength() > static_cast<size_t>(kTextCapacity)) {
    throw RequestError{kInvalidParams, TooLarge(*document)};
  }
  return *document;
}

// Once this returns, the position's line is known to be one of the document's, which is what lets
// callers narrow it to int.
size_t Server::ColumnOf(const Document& document, const json& position) const {
  const Position p = PositionOf(position);
  const std::optional<size_t> column = document.ColumnOf(p, encoding_);
  if (!column) throw RequestError{kInvalidParams, Where(p) + " is no place in the text"};
  return *column;
}

namespace {

// One replacement in the client's terms: both positions in the session's encoding, the text in
// UTF-8.
struct PlainEdit {
  Position start, end;
  std::string text;
};

// The edits that format lines [first, last] of `document` (no NUL among
// them): runs of changes become one edit each, from the first byte that
// changes to the last, taking in the unchanged lines between two changes up
// to kGap bytes. A text where most lines change is thus one edit, which the
// client applies, and the server writes, far quicker than thousands.
std::vector<PlainEdit> FormatPart(const Document& document, int first, int last, bool line_ends,
                                  PositionEncoding encoding) {
  constexpr size_t kGap = 4096;
  std::vector<PlainEdit> edits;
  bool in_run = false;
  // While a run is open, run.text holds the new text from run.start to the end of the last line
  // read, so it can reach past run.end by unchanged_tail bytes.
  PlainEdit run;
  std::string formatted;
  // The bytes at the end of the run's text past its last change.
  size_t unchanged_tail = 0;
  const auto close_run = [&] {
    if (!in_run) return;
    // Cuts the text back to the last change, so that it covers just what lies between run.start
    // and run.end.
    run.text.resize(run.text.size() - unchanged_tail);
    edits.push_back(std::move(run));
    run = PlainEdit();
    in_run = false;
  };
  for (int line = first; line <= last; ++line) {
    const std::string_view bytes = document.LineBytes(line);
    // The formatter writes as many bytes as the line has; the comparisons below and
    // AppendClientText need byte for byte columns.
    formatted.resize(bytes.size());
    FormatLineInto(bytes, formatted.data());
    const std::string_view end = document.LineEnd(line);
    // The editor writes CR LF after every line, and an empty text is one
    // empty line; the last line has no end of its own.
    const bool last_line = line + 1 == document.LineCount();
    // With line_ends, "a" alone becomes "a" and CR LF. "a" with LF has a second, empty line: the
    // first gets CR LF and the second nothing, so no line is added.
    const std::string_view new_end = !line_ends                    ? end
                                     : !last_line                  ? "\r\n"
                                     : !bytes.empty() || line == 0 ? "\r\n"
                                                                   : "";
    const auto [from, unused] = std::mismatch(bytes.begin(), bytes.end(), formatted.begin());
    const bool content_changed = from != bytes.end();
    if (!content_changed && new_end == end) {
      // Outside a run an unchanged line needs no edit; inside one it is carried along, in the
      // client's own characters, in case another change follows soon.
      if (!in_run) continue;
      const std::string_view text = document.LineText(line);
      run.text.append(text).append(end);
      unchanged_tail += text.size() + end.size();
      if (unchanged_tail > kGap) close_run();
      continue;
    }
    // The first byte that changes, or the line's end when only the line end differs.
    size_t start = content_changed ? static_cast<size_t>(from - bytes.begin()) : bytes.size();
    if (!in_run) {
      in_run = true;
      run.start = document.PositionOf(line, start, encoding);
      run.text.reserve(2 * kGap);
    } else {
      // The run already holds everything up to this line's start, so the line must go in whole,
      // its unchanged beginning too.
      start = 0;
    }
    document.AppendClientText(line, start, std::string_view(formatted).substr(start), &run.text);
    run.text += new_end;
    if (new_end != end) {
      // The run takes in the line's end, up to the next line's start.
      unchanged_tail = 0;
      run.end =
          last_line ? document.PositionOf(line, bytes.size(), encoding) : Position{line + 1, 0};
    } else {
      // The line end is the same here, so some byte of the line differs and this stops behind the
      // last one that does.
      size_t changed_end = bytes.size();
      while (changed_end > 0 && bytes[changed_end - 1] == formatted[changed_end - 1]) --changed_end;
      // Counted in UTF-8 bytes, as run.text is. Were "for i" with CR LF to become "FOR i",
      // changed_end is 3 and the tail 5 - 3 + 2 = 4, which leaves "FOR" as the edit's text.
      unchanged_tail =
          document.LineText(line).size() - document.TextColumn(line, changed_end) + new_end.size();
      run.end = document.PositionOf(line, changed_end, encoding);
    }
  }
  // A run that reaches the last line has had nothing to close it yet.
  close_run();
  return edits;
}

}  // namespace

// Needs 0 <= first <= last < LineCount: LineBytes gives an empty view without an address for other
// lines, and the span is taken from the addresses.
json Server::FormatEdits(const Document& document, int first, int last, bool line_ends) const {
  // The lines' bytes lie one after the other.
  const std::string_view span(
      document.LineBytes(first).data(),
      static_cast<size_t>(document.LineBytes(last).data() + document.LineBytes(last).size() -
                          document.LineBytes(first).data()));
  // The whole range is searched before any edit is made, so a NUL refuses the request and no part
  // of it is formatted.
  if (span.find('\0') != std::string_view::npos) throw RequestError{kRequestFailed, kNulText};
  json edits = json::array();
  for (PlainEdit& edit : FormatPart(document, first, last, line_ends, encoding_)) {
    edits.push_back(
        {{"range", RangeJson(edit.start, edit.end)}, {"newText", std::move(edit.text)}});
  }
  return edits;
}

json Server::Formatting(const json& params) {
  const Document& document = Open(params);
  // A document has at least one line, so the last index is 0 or more even for an empty text.
  return FormatEdits(document, 0, document.LineCount() - 1, true);
}

json Server::RangeFormatting(const json& params) {
  const Document& document = Open(params);
  const json& range = Member(params, "range");
  const json& start = Member(range, "start");
  const json& end = Member(range, "end");
  // Called for its check alone: it throws when the start is no place in the text, which makes the
  // cast of its line below sound.
  ColumnOf(document, start);
  const size_t end_column = ColumnOf(document, end);
  const int first = static_cast<int>(PositionOf(start).line);
  int last = static_cast<int>(PositionOf(end).line);
  if (last < first) throw RequestError{kInvalidParams, "the range ends before it starts"};
  // A range that ends at the start of a line takes the lines before it.
  if (last > first && end_column == 0) --last;
  return FormatEdits(document, first, last, true);
}

json Server::OnTypeFormatting(const json& params) {
  const Document& document = Open(params);
  const json& position = Member(params, "position");
  ColumnOf(document, position);
  const std::string typed = StringMember(params, "ch");
  const int line = static_cast<int>(PositionOf(position).line);
  // The line just left, as the editor formats it when the caret leaves it.
  if (typed != "\n" || line == 0) return json::array();
  // The last argument keeps the line's own end, so typing does not change line ends one by one.
  return FormatEdits(document, line - 1, line - 1, false);
}

json Server::Completion(const json& params) {
  const Document& document = Open(params);
  const json& position = Member(params, "position");
  const size_t column = ColumnOf(document, position);
  const int line = static_cast<int>(PositionOf(position).line);
  // Only the bytes before the caret are looked at. ColumnOf has clamped the column to the line's
  // length, so substr stays within it.
  const CommandWordChoice choice = ChooseCommandWords(document.LineBytes(line).substr(0, column));
  json items = json::array();
  if (choice.matches.empty()) return items;
  // Up to the caret as the text has it (a character past the line's end
  // means the end).
  const json range = RangeJson(document.PositionOf(line, choice.start, encoding_),
                               document.PositionOf(line, column, encoding_));
  for (const int slot : choice.matches) {
    // The table holds Windows-1252 and JSON must be UTF-8, so the word is converted before it goes
    // out.
    const std::string word = Windows1252ToUtf8(KeywordAt(slot));
    // The edit replaces what stands between choice.start and the caret, so the typed beginning is
    // not left in front of the word.
    items.push_back({{"label", word},
                     {"kind", kCompletionKeyword},
                     {"textEdit", {{"range", range}, {"newText", word}}}});
  }
  return items;
}

json Server::DocumentSymbols(const json& params) {
  const Document& document = Open(params);
  json symbols = json::array();
  // The Goto lists' lines, as the lists show them.
  for (int line = 0; line < document.LineCount(); ++line) {
    const std::string_view bytes = document.LineBytes(line);
    // The tests read the Windows-1252 bytes, while the name comes from the client's text, so a
    // foreign character in it shows as itself and not as '?'.
    const bool label = IsLabelLine(bytes), function = IsFunctionLine(bytes);
    if (!label && !function) continue;
    const json range = RangeJson({line, 0}, document.PositionOf(line, bytes.size(), encoding_));
    const std::string name(document.LineText(line));
    const auto add = [&](const char* detail, int kind) {
      symbols.push_back({{"name", name},
                         {"detail", detail},
                         {"kind", kind},
                         {"range", range},
                         {"selectionRange", range}});
    };
    // A line that passes both tests is listed twice, once under each kind.
    if (label) add("label", kSymbolKey);
    if (function) add("function", kSymbolFunction);
  }
  return symbols;
}

json Server::FoldingRanges(const json& params) {
  const Document& document = Open(params);
  const BlockStructure structure = ReadBlockStructure(document.bytes());
  // The lines that open a block, gathered in full before the loop below asks whether a block's
  // last line is one of them.
  std::set<int> openers;
  for (const Block& block : structure.blocks) openers.insert(block.first_line);
  std::vector<std::pair<int, int>> folds;
  for (const Block& block : structure.blocks) {
    // The closing line folds away with its block unless it opens the next.
    const int end = openers.count(block.last_line) != 0 ? block.last_line - 1 : block.last_line;
    // A block left with a single line has nothing to hide and gives no fold.
    if (end > block.first_line) folds.emplace_back(block.first_line, end);
  }
  std::sort(folds.begin(), folds.end());
  // unique drops only neighbours that are equal, so the sort must come first; it also puts the
  // folds in order of their lines.
  folds.erase(std::unique(folds.begin(), folds.end()), folds.end());
  json ranges = json::array();
  for (const auto& [start, end] : folds) ranges.push_back({{"startLine", start}, {"endLine", end}});
  return ranges;
}

}  // namespace zorbic::lsp
