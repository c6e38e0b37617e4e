// The language server's protocol logic driven message by message, and the
// program itself through a pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "editor/completion.h"
#include "editor/source_codec.h"
#include "fuzz/lsp_session.h"
#include "lsp/document.h"
#include "lsp/framing.h"
#include "lsp/server.h"
#include "platform/windows1252.h"
#include "tests/test_util.h"
#include "tools/keyword_table.h"

namespace zorbic::lsp {
namespace {

using nlohmann::json;

constexpr const char* kUri = "file:///tmp/game.zra";

// A server with a client's view of it: each message in, what came back.
class Client {
 public:
  // Goes through the handshake in the protocol's order, initialize and then initialized, so each
  // test starts with a server ready for documents. The capabilities decide the position encoding,
  // which is why a test can pass its own.
  explicit Client(json capabilities = json::object()) {
    initialize_answer_ = Request("initialize", {{"capabilities", std::move(capabilities)}});
    Notify("initialized", json::object());
  }

  // Messages go in as JSON text and the answers are parsed back from text, as over the wire but
  // without the header block. A body that is not JSON throws here and fails the test.
  std::vector<json> Send(const json& message) {
    std::vector<std::string> bodies;
    server.Handle(message.dump(), &bodies);
    std::vector<json> out;
    for (const std::string& body : bodies) out.push_back(json::parse(body));
    return out;
  }
  // A request must bring exactly one message back, and it must carry the same id. If nothing came,
  // at(0) throws, so the test does not go on with an empty answer.
  json Request(const std::string& method, json params) {
    const std::vector<json> out = Send(
        {{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", std::move(params)}});
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out.at(0).at("id"), id_);
    return out.at(0);
  }
  // Without an id no answer is due; what comes back are messages the server sends of its own
  // accord, such as diagnostics.
  std::vector<json> Notify(const std::string& method, json params) {
    return Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  }
  // The diagnostics published for a new text.
  json Open(const std::string& text, const std::string& uri = kUri) {
    return Diagnostics(
        Notify("textDocument/didOpen",
               {{"textDocument",
                 {{"uri", uri}, {"languageId", "zorbic"}, {"version", 1}, {"text", text}}}}));
  }
  // Speaks only of the document at kUri. A change that publishes no diagnostics fails here, so the
  // test of a refused change uses Notify instead.
  json Change(json changes) {
    return Diagnostics(
        Notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                          {"contentChanges", std::move(changes)}}));
  }
  // Adds the document to the parameters, so the callers write only what is special to their
  // request.
  json On(const std::string& method, json params = json::object()) {
    params["textDocument"] = {{"uri", kUri}};
    return Request(method, std::move(params));
  }
  const json& initialize_answer() const { return initialize_answer_; }

  Server server;

 private:
  // Returns the first diagnostics among the messages. An empty list is a valid result and equals
  // json::array(); when none were published the test fails and gets a null value, so the two
  // cannot be mixed up.
  static json Diagnostics(const std::vector<json>& out) {
    for (const json& message : out) {
      if (message.value("method", "") == "textDocument/publishDiagnostics") {
        return message.at("params").at("diagnostics");
      }
    }
    ADD_FAILURE() << "no diagnostics published";
    return json();
  }

  // Raised before use, so initialize has id 1.
  int id_ = 0;
  json initialize_answer_;
};

json Pos(int line, int character) { return {{"line", line}, {"character", character}}; }
// Lines and characters count from 0 and the end is exclusive: 1, 0, 1, 6 covers the six characters
// of "next i" on the second line.
json RangeOf(int l1, int c1, int l2, int c2) {
  return {{"start", Pos(l1, c1)}, {"end", Pos(l2, c2)}};
}

// The client's side of applying edits: from the last to the first, so the
// earlier places stay where they were.
std::string Applied(const Document& before, const json& edits, PositionEncoding encoding) {
  std::vector<json> sorted(edits.begin(), edits.end());
  // Sorted downwards by line and then by character. Edits with the same start keep the order in
  // which the server sent them.
  std::stable_sort(sorted.begin(), sorted.end(), [](const json& a, const json& b) {
    const json &x = a.at("range").at("start"), &y = b.at("range").at("start");
    return std::make_pair(x.at("line").get<int>(), x.at("character").get<int>()) >
           std::make_pair(y.at("line").get<int>(), y.at("character").get<int>());
  });
  Document document = before;
  for (const json& edit : sorted) {
    const json& r = edit.at("range");
    const Range range{{r["start"]["line"], r["start"]["character"]},
                      {r["end"]["line"], r["end"]["character"]}};
    // A range that does not fit the text makes Replace return false, so an edit with a bad
    // position fails the test instead of being lost.
    EXPECT_TRUE(document.Replace(range, edit.at("newText").get<std::string>(), encoding)) << edit;
  }
  return document.text();
}

// Runs the real zorbic-format with the bytes on its standard input and returns what it prints.
// This is the yardstick for the server's formatting, so the program must be built before these
// tests run.
std::string ZorbicFormat(const std::string& bytes) {
  test::TempDir dir;
  test::WriteAll(dir.File("in.zra"), bytes);
  std::string out;
  EXPECT_EQ(test::RunCommand(test::Quote(test::Program("zorbic-format")) + " < " +
                                 test::Quote(dir.File("in.zra")),
                             &out),
            0);
  return out;
}

TEST(LspFramingTest, BodiesComeWholeWhateverPiecesTheBytesArriveIn) {
  // Three messages in a row: a plain one, one with a lower-case header name and a second header,
  // and one with an 8-bit letter. The last body is five characters but six bytes, and the length
  // in the header counts bytes.
  const std::string stream = FrameMessage("{\"a\":1}") +
                             "content-length: 2\r\nContent-Type: application/vscode-jsonrpc; "
                             "charset=utf-8\r\n\r\n{}" +
                             FrameMessage("[\"\xC3\xA9\"]");
  MessageReader reader;
  std::vector<std::string> bodies;
  for (const char c : stream) {
    // One byte at a time puts a break at every possible place, within header names, between CR and
    // LF and inside the two-byte letter.
    reader.Feed(std::string_view(&c, 1));
    for (auto e = reader.Next(); e.kind != MessageReader::Kind::kNone; e = reader.Next()) {
      ASSERT_EQ(e.kind, MessageReader::Kind::kBody) << e.text;
      bodies.push_back(e.text);
    }
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"{\"a\":1}", "{}", "[\"\xC3\xA9\"]"}));
  // Nothing may be left over once the last body has been handed out.
  EXPECT_EQ(reader.pending(), 0u);
}

TEST(LspFramingTest, AFaultyHeaderCostsOnlyItsOwnMessage) {
  const struct {
    const char* header;
    const char* fault;
  } cases[] = {
      {"Content-Type: x\r\n\r\n", "without Content-Length"},
      {"Content-Length: twelve\r\n\r\n", "no number"},
      {"Content-Length: -1\r\n\r\n", "no number"},
      {"Content-Length 5\r\n\r\n", "without a colon"},
      {"Content-Length: 99999999999999999\r\n\r\n", "bytes; the server reads"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    MessageReader reader;
    // A good message follows each faulty header directly, in the same piece, to show that the
    // reader finds its place again.
    reader.Feed(std::string(c.header) + FrameMessage("{}"));
    const MessageReader::Event fault = reader.Next();
    EXPECT_EQ(fault.kind, MessageReader::Kind::kFault);
    EXPECT_NE(fault.text.find(c.fault), std::string::npos) << fault.text;
    // A length that is a number but too large makes the reader pass over that many bytes, so the
    // "{}" behind it would be swallowed as part of the body. The oversized body is tried with a
    // full stream below.
    if (std::string(c.fault).find("server reads") != std::string::npos) continue;
    const MessageReader::Event next = reader.Next();
    EXPECT_EQ(next.kind, MessageReader::Kind::kBody);
    EXPECT_EQ(next.text, "{}");
  }
  // A body over the limit is passed over unread, in whatever pieces it comes.
  MessageReader reader;
  const size_t big = MessageReader::kMaxBody + 10;
  reader.Feed("Content-Length: " + std::to_string(big) + "\r\n\r\n");
  // The fault is told as soon as the header has been read, before any byte of the body arrives.
  EXPECT_EQ(reader.Next().kind, MessageReader::Kind::kFault);
  const std::string piece(1 << 20, 'x');
  for (size_t left = big; left > 0;) {
    const size_t n = std::min(left, piece.size());
    reader.Feed(std::string_view(piece).substr(0, n));
    // Each piece of up to 1 MiB must vanish without an event, and nothing of it may be kept, as
    // the check after the loop shows.
    EXPECT_EQ(reader.Next().kind, MessageReader::Kind::kNone);
    left -= n;
  }
  EXPECT_EQ(reader.pending(), 0u);
  // The reader must be in step right after the last skipped byte; one byte too many or too few
  // would spoil this message.
  reader.Feed(FrameMessage("{}"));
  EXPECT_EQ(reader.Next().text, "{}");
  // Bytes that never end a header are dropped, not held for ever.
  reader.Feed(std::string(MessageReader::kMaxHeader + 1, 'h'));
  EXPECT_EQ(reader.Next().kind, MessageReader::Kind::kFault);
  EXPECT_EQ(reader.pending(), 0u);
}

TEST(LspDocumentTest, EveryByteOfWindows1252RoundTripsAndPositionsCountExactly) {
  // All 256 bytes but the line ends, as the client shows them.
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
  }
  const Document document(Windows1252ToUtf8(bytes));
  EXPECT_EQ(document.bytes(), bytes);
  EXPECT_TRUE(document.foreign().empty());
  EXPECT_EQ(document.ClientText(0, 0, bytes), document.text());
  // 0x80 is the Euro sign, one UTF-16 unit and three UTF-8 bytes.
  // Column 0x81 is byte 0x83, CR and LF being left out before it.
  EXPECT_EQ(document.CharacterOf(0, 0x81, PositionEncoding::kUtf16), 0x81);
  // The 126 (0x7E) bytes below 0x80 take one UTF-8 byte each. Then 0x80 takes three, 0x81, which
  // becomes the control U+0081, two, and 0x82, a low quotation mark, three.
  EXPECT_EQ(document.CharacterOf(0, 0x81, PositionEncoding::kUtf8), 0x7E + 3 + 2 + 3);
  EXPECT_EQ(document.ColumnOf({0, 0x7E + 3}, PositionEncoding::kUtf8), 0x7F);  // after the Euro
  EXPECT_EQ(document.ColumnOf({0, 0x7E + 1}, PositionEncoding::kUtf8), std::nullopt);  // inside it
  for (const PositionEncoding encoding : {PositionEncoding::kUtf16, PositionEncoding::kUtf8}) {
    for (size_t column = 0; column <= bytes.size(); ++column) {
      // Each column must survive the way to a client position and back, the one after the last
      // byte included.
      ASSERT_EQ(document.ColumnOf(document.PositionOf(0, column, encoding), encoding), column);
    }
  }
}

TEST(LspDocumentTest, CharactersWithoutAByteStandAsQuestionMarksAndComeBackAsTheyWere) {
  // U+2192 (three UTF-8 bytes, one UTF-16 unit), U+1F600 (four bytes, a
  // surrogate pair), U+0080 (a C1 control Windows-1252 has no byte for).
  const std::string text =
      "a\xE2\x86\x92"
      "b\r\n\xF0\x9F\x98\x80"
      "c\xC2\x80\xE2\x82\xAC";
  const Document document(text);
  // Each foreign character takes one '?' however long it is in UTF-8, so columns count bytes of
  // the ZORBIC text. The Euro sign has a byte, 0x80, and is not foreign.
  EXPECT_EQ(document.bytes(), "a?b\r\n?c?\x80");
  ASSERT_EQ(document.foreign().size(), 3u);
  EXPECT_EQ(document.foreign()[1].code_point, U'\U0001F600');
  EXPECT_EQ(document.foreign()[2].line, 1);
  EXPECT_EQ(document.foreign()[2].column, 2u);
  // Before column 2 stand the emoji and "c": 2 + 1 units in UTF-16, 4 + 1 bytes in UTF-8.
  EXPECT_EQ(document.CharacterOf(1, 2, PositionEncoding::kUtf16), 3);
  EXPECT_EQ(document.CharacterOf(1, 2, PositionEncoding::kUtf8), 5);
  EXPECT_EQ(document.ColumnOf({1, 1}, PositionEncoding::kUtf16), std::nullopt);  // mid-pair
  EXPECT_EQ(document.ColumnOf({1, 2}, PositionEncoding::kUtf16), 1u);
  EXPECT_EQ(document.ColumnOf({1, 99}, PositionEncoding::kUtf16), 4u);  // past the end: the end
  EXPECT_EQ(document.ColumnOf({2, 0}, PositionEncoding::kUtf16), std::nullopt);
  // Bytes written back keep the foreign characters where the '?' is left.
  EXPECT_EQ(document.ClientText(1, 0, "?C?\x80"),
            "\xF0\x9F\x98\x80"
            "C\xC2\x80\xE2\x82\xAC");
  // The '?' in column 1 has become '!', so the arrow that stood there is not put back.
  EXPECT_EQ(document.ClientText(0, 0, "A!B"), "A!B");
}

TEST(LspDocumentTest, EditorLengthCountsAsTheEditorsText) {
  for (const std::string bytes : {"", "a", "a\r\n", "a\r\nb", "\r\n\r\n", "a\rb\nc", "a\0"}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    // The editor's own text is the measure, whichever line end the bytes use: CR LF, a lone CR, a
    // lone LF or none at the end.
    EXPECT_EQ(Document(bytes).EditorLength(), ControlTextOf(bytes).size());
  }
}

TEST(LspServerTest, LifecycleAndTheProtocolsErrorAnswers) {
  Server server;
  std::vector<std::string> out;
  // Gives the last message sent, or a null value when the server stayed silent, which is how the
  // tests for silence work.
  const auto answer = [&](const std::string& body) {
    out.clear();
    server.Handle(body, &out);
    return out.empty() ? json() : json::parse(out.back());
  };
  // Before initialize a request is refused with an error, while a notification, which has no id to
  // answer to, is dropped without a word.
  EXPECT_EQ(answer(R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})")["error"]["code"],
            kServerNotInitialized);
  EXPECT_TRUE(answer(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{}})").is_null());
  answer(R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{"capabilities":{}}})");
  // The id in the answer is null where none could be read: broken JSON, an array instead of an
  // object, or an id of a kind the protocol does not allow. A usable id comes back in its own
  // type, so "x" stays a string.
  const struct {
    const char* body;
    json id;
    int code;
  } cases[] = {
      {R"({"jsonrpc":"2.0","id":3,"method":)", nullptr, kParseError},
      {"\xFF", nullptr, kParseError},
      {R"({"jsonrpc":"2.0","id":4,"method":"textDocument/hover","params":{}})", 4, kMethodNotFound},
      {R"({"jsonrpc":"2.0","id":"x","method":"textDocument/formatting","params":{}})", "x",
       kInvalidParams},
      {R"({"jsonrpc":"2.0","id":5,"method":"textDocument/formatting",
           "params":{"textDocument":{"uri":"file:///none.zra"}}})",
       5, kInvalidParams},
      {R"({"jsonrpc":"2.0","id":6,"method":"initialize","params":{}})", 6, kInvalidRequest},
      {R"({"id":7,"method":"shutdown"})", 7, kInvalidRequest},
      {R"([1,2])", nullptr, kInvalidRequest},
      {R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})", nullptr, kInvalidRequest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const json reply = answer(c.body);
    EXPECT_EQ(reply["id"], c.id);
    EXPECT_EQ(reply["error"]["code"], c.code);
  }
  out.clear();
  // A fault found by the message reader has no body to take an id from and is answered like broken
  // JSON.
  server.HandleFault("a header block without Content-Length", &out);
  EXPECT_EQ(json::parse(out.at(0))["error"]["code"], kParseError);
  // Unknown notifications are passed over in silence.
  EXPECT_TRUE(answer(R"({"jsonrpc":"2.0","method":"$/setTrace","params":{}})").is_null());
  // The exit status is 1 until shutdown has been accepted. A client that ends without it therefore
  // gets 1, and the same call at the end of the test gives 0.
  EXPECT_EQ(server.ExitStatus(), 1);
  EXPECT_TRUE(answer(R"({"jsonrpc":"2.0","id":8,"method":"shutdown"})")["result"].is_null());
  EXPECT_EQ(answer(R"({"jsonrpc":"2.0","id":9,"method":"shutdown"})")["error"]["code"],
            kInvalidRequest);
  // Shutdown alone does not end the server; it waits for the exit notification.
  EXPECT_FALSE(server.exited());
  answer(R"({"jsonrpc":"2.0","method":"exit"})");
  EXPECT_TRUE(server.exited());
  EXPECT_EQ(server.ExitStatus(), 0);
}

TEST(LspServerTest, PositionEncodingIsUtf16UnlessTheClientOffersUtf8) {
  EXPECT_EQ(Client().initialize_answer()["result"]["capabilities"]["positionEncoding"], "utf-16");
  // UTF-8 is taken although the client names UTF-16 first: being offered is enough, the order does
  // not count.
  Client client(json{{"general", {{"positionEncodings", {"utf-16", "utf-8"}}}}});
  EXPECT_EQ(client.initialize_answer()["result"]["capabilities"]["positionEncoding"], "utf-8");
  EXPECT_EQ(client.server.encoding(), PositionEncoding::kUtf8);
}

TEST(LspServerTest, DiagnosticsAreTheBlockMarksReasonsAfterEveryChange) {
  Client client;
  const json stray = client.Open("print 1\r\nnext i\r\n");
  ASSERT_EQ(stray.size(), 1u);
  EXPECT_EQ(stray[0]["message"], "NEXT without FOR");
  EXPECT_EQ(stray[0]["range"], RangeOf(1, 0, 1, 6));
  // Severity 1 is the protocol's value for an error.
  EXPECT_EQ(stray[0]["severity"], 1);
  // Incremental: "for i" typed before the NEXT pairs it.
  json insert = json::array();
  // A range whose start and end are the same replaces nothing, so the text is inserted there.
  insert.push_back({{"range", RangeOf(1, 0, 1, 0)}, {"text", "for i\r\n"}});
  // The empty list must really be sent, since it is what makes the client take away the earlier
  // mark.
  EXPECT_EQ(client.Change(insert), json::array());
  EXPECT_EQ(client.server.Find(kUri)->text(), "print 1\r\nfor i\r\nnext i\r\n");
  // Several changes at once, the last one whole.
  json two = json::array();
  // The changes apply in order. The second has no range and replaces the whole text, so nothing of
  // the "x" remains, and the open IF and REPEAT give one diagnostic each.
  two.push_back({{"range", RangeOf(0, 0, 0, 5)}, {"text", "x"}});
  two.push_back({{"text", "if a\r\nrepeat\r\n"}});
  EXPECT_EQ(client.Change(two).size(), 2u);
  // A change outside the text is refused and told in the log; those
  // before it are kept.
  json changes = json::array();
  changes.push_back({{"range", RangeOf(0, 0, 0, 1)}, {"text", "z"}});
  changes.push_back({{"range", RangeOf(9, 0, 9, 0)}, {"text", "y"}});
  const std::vector<json> out = client.Notify(
      "textDocument/didChange",
      {{"textDocument", {{"uri", kUri}, {"version", 3}}}, {"contentChanges", changes}});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]["method"], "window/logMessage");
  EXPECT_EQ(client.server.Find(kUri)->text(), "zf a\r\nrepeat\r\n");
  // A character a ZORBIC file cannot hold is marked where the client shows it.
  const json foreign = client.Open("rem \xF0\x9F\x98\x80 \xE2\x86\x92");
  ASSERT_EQ(foreign.size(), 2u);
  // The client counts "rem " as four units, the emoji as two and the blank as one, so the arrow
  // stands at 7.
  EXPECT_EQ(foreign[1]["range"], RangeOf(0, 7, 0, 8));
  EXPECT_NE(foreign[1]["message"].get<std::string>().find("U+2192"), std::string::npos);
}

TEST(LspServerTest, TextsBeyondTheEditorsCapacityAreRefused) {
  Client client;
  // The editor adds a CR to a text without a final line end, so this length fills the capacity
  // exactly and one more character is too much.
  const std::string fits(kTextCapacity - 1, 'x');  // and the editor's CR after it
  EXPECT_EQ(client.Open(fits), json::array());
  EXPECT_TRUE(client.On("textDocument/foldingRange").contains("result"));
  const json too_large = client.Open(fits + "x");
  ASSERT_EQ(too_large.size(), 1u);
  EXPECT_NE(too_large[0]["message"].get<std::string>().find("524288"), std::string::npos);
  // A refused text is not kept. Requests for it are answered like those for a document that was
  // never opened.
  EXPECT_EQ(client.On("textDocument/formatting")["error"]["code"], kInvalidParams);
  EXPECT_EQ(client.On("textDocument/completion", {{"position", Pos(0, 1)}})["error"]["code"],
            kInvalidParams);
}

// Texts with every kind of line end, 8-bit letters, strings, comments, a
// last line with and without its end.
const char* const kFormatCases[] = {
    "",
    "\r\n",
    "print \"hello\"\r\nwait key",
    "sync on\nprint \"hi\"\r\nrem Done\rend\n\n",
    "for i=1 to 10\r\n  Print \"\x80uro \xE9t\xE9\" : rem \xC9T\xC9 Here\r\nnext i\r\n",
    "remstart\r\nprint Inside\r\nremend\r\nif a then print b\r\n\xE0print\r\n",
};

TEST(LspServerTest, FormattingGivesByteForByteWhatZorbicFormatGives) {
  for (const char* bytes : kFormatCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    // Both encodings are tried because the 8-bit letters give the edits other positions in each,
    // while the result must be the same bytes.
    for (const json& capabilities :
         {json::object(), json{{"general", {{"positionEncodings", {"utf-8"}}}}}}) {
      Client client(capabilities);
      client.Open(Windows1252ToUtf8(bytes));
      // This is the server's own document, still unformatted: a formatting request returns edits
      // and does not change the text until the client sends the change.
      const Document& before = *client.server.Find(kUri);
      const json edits = client.On("textDocument/formatting", {{"options", json::object()}});
      ASSERT_TRUE(edits.contains("result")) << edits;
      const std::string after = Applied(before, edits["result"], client.server.encoding());
      // Compared as Windows-1252 bytes, the form in which zorbic-format reads and writes files.
      EXPECT_EQ(Utf8ToWindows1252(after), ZorbicFormat(bytes));
      // The whole text as a range gives the same.
      const Position end = before.End(client.server.encoding());
      const json ranged = client.On(
          "textDocument/rangeFormatting",
          {{"range", RangeOf(0, 0, static_cast<int>(end.line), static_cast<int>(end.character))},
           {"options", json::object()}});
      EXPECT_EQ(ranged["result"], edits["result"]);
    }
  }
}

TEST(LspServerTest, RangeAndOnTypeFormattingTouchOnlyTheirLines) {
  Client client;
  client.Open("print a\nprint \xE2\x86\x92 b\nprint c\n");
  // The middle line, up to the start of the next: the foreign character
  // stays as it was, and the line's end becomes CR LF.
  const json ranged = client.On("textDocument/rangeFormatting",
                                {{"range", RangeOf(1, 3, 2, 0)}, {"options", json::object()}});
  EXPECT_EQ(Applied(*client.server.Find(kUri), ranged["result"], PositionEncoding::kUtf16),
            "print a\nPRINT \xE2\x86\x92 b\r\nprint c\n");
  // After a line break typed at the end of line 0: only line 0, its end kept.
  const json typed =
      client.On("textDocument/onTypeFormatting",
                {{"position", Pos(1, 0)}, {"ch", "\n"}, {"options", json::object()}});
  EXPECT_EQ(Applied(*client.server.Find(kUri), typed["result"], PositionEncoding::kUtf16),
            "PRINT a\nprint \xE2\x86\x92 b\nprint c\n");
  EXPECT_EQ(
      client.On(
          "textDocument/onTypeFormatting",
          {{"position", Pos(9, 0)}, {"ch", "\n"}, {"options", json::object()}})["error"]["code"],
      kInvalidParams);
  EXPECT_EQ(
      client.On("textDocument/rangeFormatting",
                {{"range", RangeOf(2, 0, 1, 0)}, {"options", json::object()}})["error"]["code"],
      kInvalidParams);
  // A NUL makes no ZORBIC source: refused, as zorbic-format refuses it.
  client.Open(std::string("print\0x", 7));
  // The length 7 keeps the NUL and the "x" after it in the string. The error differs from the two
  // above because the request is in order and only the text cannot be formatted.
  EXPECT_EQ(client.On("textDocument/formatting", {{"options", json::object()}})["error"]["code"],
            kRequestFailed);
}

TEST(LspServerTest, CompletionOffersTheEditorsWordsForWhatIsTyped) {
  // The test looks words up itself to build its expected list, so it loads the table first.
  LoadKeywordTable();
  Client client;
  // An 8-bit letter and a character outside Windows-1252 before the word:
  // the range starts where the client counts the word's start.
  client.Open("\xC3\xA9\xF0\x9F\x98\x80=1 : wait k");
  const json answer = client.On("textDocument/completion", {{"position", Pos(0, 14)}});
  // The editor's own choice for the same line, given as it holds it: the letter as byte E9 and the
  // emoji as '?'.
  const CommandWordChoice editor = ChooseCommandWords("\xE9?=1 : wait k");
  // Without this check, two empty lists would agree and the test would prove nothing.
  ASSERT_FALSE(editor.matches.empty());
  std::vector<std::string> labels;
  for (const json& item : answer["result"]) {
    labels.push_back(item["label"]);
    // The letter is one unit and the emoji two, so "wait k" runs from 8 to 14. The range covers
    // both words typed, so that accepting WAIT KEY does not leave "wait " standing before it.
    EXPECT_EQ(item["textEdit"]["range"], RangeOf(0, 8, 0, 14));
    EXPECT_EQ(item["textEdit"]["newText"], item["label"]);
  }
  std::vector<std::string> expected;
  for (const int slot : editor.matches) expected.emplace_back(KeywordAt(slot));
  // The order must agree too: the client gets the words as the editor ranks them.
  EXPECT_EQ(labels, expected);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "WAIT KEY"), labels.end());
  // Nothing typed, nothing offered; a place inside the surrogate pair is no place.
  EXPECT_EQ(client.On("textDocument/completion", {{"position", Pos(0, 4)}})["result"],
            json::array());
  EXPECT_EQ(client.On("textDocument/completion", {{"position", Pos(0, 2)}})["error"]["code"],
            kInvalidParams);
  // A negative character is an invalid parameter and must not wrap round to a large column.
  EXPECT_EQ(client.On("textDocument/completion", {{"position", Pos(0, -1)}})["error"]["code"],
            kInvalidParams);
}

TEST(LspServerTest, SymbolsAreTheGotoListsAndFoldsTheBlocks) {
  Client client;
  client.Open(
      "start:\r\n"                  // 0
      "function Add(a, b)\r\n"      // 1
      "  for i = 1 to 2\r\n"        // 2
      "  next i\r\n"                // 3
      "endfunction a + b\r\n"       // 4
      "do : loop\r\n"               // 5
      "remstart\r\n"                // 6
      "function in a comment:\r\n"  // 7
      "remend\r\n");
  // Name and kind of each symbol; in the protocol 12 is a function and 20 a key, which stands for
  // a label here.
  std::vector<std::pair<std::string, int>> symbols;
  const json answer = client.On("textDocument/documentSymbol");
  ASSERT_TRUE(answer.contains("result")) << answer;
  for (const json& s : answer["result"]) {
    symbols.emplace_back(s["name"], s["kind"]);
    EXPECT_EQ(s["range"]["start"]["character"], 0);
  }
  // The Goto lists read lines, not code: the comment's line is both.
  EXPECT_EQ(symbols, (std::vector<std::pair<std::string, int>>{{"start:", 20},
                                                               {"function Add(a, b)", 12},
                                                               {"function in a comment:", 20},
                                                               {"function in a comment:", 12}}));
  // Lines count from 0. FUNCTION, FOR and REMSTART each give a fold, the inner one inside the
  // outer, while "do : loop" opens and closes on one line and leaves nothing to fold.
  EXPECT_EQ(client.On("textDocument/foldingRange")["result"],
            json::parse(R"([{"startLine":1,"endLine":4},{"startLine":2,"endLine":3},
                            {"startLine":6,"endLine":8}])"));
}

// The fuzz harness's seeds, and the inputs it once found faults with.
TEST(LspServerTest, FuzzSeedsAndFindsAreAnsweredWithJson) {
  size_t sessions = 0;
  for (const char* folder : {"tests/fixtures/lsp/seeds", "tests/fixtures/fuzz-lsp"}) {
    const std::filesystem::path path = test::SourceDir() + folder;
    // A folder that is not there is passed over; the count at the end keeps the test from passing
    // when hardly any inputs were found.
    if (!std::filesystem::is_directory(path)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      SCOPED_TRACE(entry.path().string());
      const std::string bytes = test::ReadAll(entry.path().string());
      EXPECT_TRUE(
          RunFuzzSession(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
      ++sessions;
    }
  }
  EXPECT_GE(sessions, 8u);
}

// The program itself: messages through a pipe, the exit status the protocol
// asks for.
TEST(LspProgramTest, AnswersThroughPipesAndEndsAsTheProtocolSays) {
  test::TempDir dir;
  // Runs the server with the input as its standard input and returns the exit status. All input is
  // there from the start, so the server meets the end of it right after the last byte.
  const auto run = [&](const std::string& input, std::string* out) {
    test::WriteAll(dir.File("in"), input);
    return test::RunCommand(
        test::Quote(test::Program("zorbic-lsp")) + " < " + test::Quote(dir.File("in")), out);
  };
  const std::string initialize = FrameMessage(
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})");
  const std::string exit = FrameMessage(R"({"jsonrpc":"2.0","method":"exit"})");
  std::string out;
  // The request with id 3 comes after exit and must stay unanswered. The status is 0 because
  // shutdown came before exit.
  EXPECT_EQ(run(initialize + FrameMessage(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})") +
                    exit + FrameMessage(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})"),
                &out),
            0);
  MessageReader reader;
  reader.Feed(out);
  EXPECT_EQ(json::parse(reader.Next().text)["id"], 1);
  EXPECT_EQ(json::parse(reader.Next().text),
            json::parse(R"({"jsonrpc":"2.0","id":2,"result":null})"));
  // All output has been read and the reader is empty, so it can be used again for the last run.
  EXPECT_EQ(reader.Next().kind, MessageReader::Kind::kNone);  // nothing after exit
  // Exit without a shutdown before it gives status 1.
  EXPECT_EQ(run(initialize + exit, &out), 1);
  // The three announced bytes arrive but are broken JSON, and then the input stops without
  // shutdown or exit, which also gives 1.
  EXPECT_EQ(run(initialize + "Content-Length: 3\r\n\r\n{\"a", &out), 1);  // the input ends
  // Garbage between messages is answered and passed over.
  EXPECT_EQ(run("Content-Length: x\r\n\r\n" + initialize + "Content-Length: 1\r\n\r\n{", &out), 1);
  reader.Feed(out);
  // Three answers in the order of the input: the bad header, the initialize request that follows
  // it, and the one-byte body "{", which is not JSON.
  EXPECT_EQ(json::parse(reader.Next().text)["error"]["code"], kParseError);
  EXPECT_EQ(json::parse(reader.Next().text)["id"], 1);
  EXPECT_EQ(json::parse(reader.Next().text)["error"]["code"], kParseError);
}

}  // namespace
}  // namespace zorbic::lsp
