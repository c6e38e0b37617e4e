// The language server on the 512 KiB source: each kind of request, and the
// notifications that change the text, through the whole protocol path (JSON
// read, the work, JSON written), against the goal of 10 ms each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "editor/line_formatter.h"
#include "lsp/server.h"
#include "platform/windows1252.h"

namespace zorbic::bench {
namespace {

using nlohmann::json;

constexpr const char* kUri = "file:///bench/game.zra";

json Message(const std::string& method, json params, bool request = true) {
  json message = {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
  if (request) message["id"] = 1;
  return message;
}

// A server with the source open, as the client's text (UTF-8, CR LF).
struct OpenServer {
  OpenServer() {
    Handle(Message("initialize", {{"capabilities", json::object()}}).dump());
    Handle(Message("initialized", json::object(), false).dump());
    Handle(OpenMessage());
  }
  static std::string OpenMessage() {
    return Message("textDocument/didOpen",
                   {{"textDocument",
                     {{"uri", kUri},
                      {"languageId", "zorbic"},
                      {"version", 1},
                      {"text", Windows1252ToUtf8(SourceFile())}}}},
                   false)
        .dump();
  }
  size_t Handle(const std::string& body) {
    out.clear();
    server.Handle(body, &out);
    size_t bytes = 0;
    for (const std::string& s : out) bytes += s.size();
    return bytes;
  }
  lsp::Server server;
  std::vector<std::string> out;
};

json Doc() { return {{"uri", kUri}}; }
json Pos(int line, int character) { return {{"line", line}, {"character", character}}; }

// One request kind, answered again and again; the answer's size is reported.
void RunRequest(benchmark::State& state, const json& request) {
  OpenServer open;
  const std::string body = request.dump();
  size_t answer = 0;
  for (auto _ : state) answer = open.Handle(body);
  if (open.out.empty() || open.out[0].find("\"error\"") != std::string::npos) {
    state.SkipWithError(open.out.empty() ? "no answer" : open.out[0].c_str());
  }
  state.counters["answer_bytes"] = static_cast<double>(answer);
  if (!open.out.empty()) {
    const json result = json::parse(open.out[0]).value("result", json());
    if (result.is_array()) state.counters["items"] = static_cast<double>(result.size());
  }
}

const int kMiddle = kLines / 2;

// A line from the middle on that starts with a command word (the formatter
// changes it, and it is what completion completes).
int WordLine() {
  const auto& lines = SourceLines();
  for (int line = kMiddle; line < kLines; ++line) {
    const std::string& text = lines[static_cast<size_t>(line)];
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z' && FormatLineText(text) != text) {
      return line;
    }
  }
  return kMiddle;
}

void BM_LspFormatting(benchmark::State& state) {
  RunRequest(state, Message("textDocument/formatting",
                            {{"textDocument", Doc()}, {"options", json::object()}}));
}
void BM_LspRangeFormatting(benchmark::State& state) {
  RunRequest(state, Message("textDocument/rangeFormatting",
                            {{"textDocument", Doc()},
                             {"range", {{"start", Pos(0, 0)}, {"end", Pos(kLines, 0)}}},
                             {"options", json::object()}}));
}
void BM_LspOnTypeFormatting(benchmark::State& state) {
  // A line break typed at the end of that line.
  RunRequest(state, Message("textDocument/onTypeFormatting", {{"textDocument", Doc()},
                                                              {"position", Pos(WordLine() + 1, 0)},
                                                              {"ch", "\n"},
                                                              {"options", json::object()}}));
}
void BM_LspCompletion(benchmark::State& state) {
  // After the first letter of a line's first word: the longest list the
  // table gives for what is typed.
  RunRequest(state, Message("textDocument/completion",
                            {{"textDocument", Doc()}, {"position", Pos(WordLine(), 1)}}));
}
void BM_LspDocumentSymbol(benchmark::State& state) {
  RunRequest(state, Message("textDocument/documentSymbol", {{"textDocument", Doc()}}));
}
void BM_LspFoldingRange(benchmark::State& state) {
  RunRequest(state, Message("textDocument/foldingRange", {{"textDocument", Doc()}}));
}
// A keystroke in the middle of the text: the change and the diagnostics
// published after it.
void BM_LspDidChange(benchmark::State& state) {
  OpenServer open;
  bool typed = false;
  const auto change = [](bool insert) {
    const json range = {{"start", Pos(kMiddle, 0)}, {"end", Pos(kMiddle, insert ? 0 : 1)}};
    return Message(
               "textDocument/didChange",
               {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                {"contentChanges", json::array({{{"range", range}, {"text", insert ? "x" : ""}}})}},
               false)
        .dump();
  };
  const std::string insert = change(true), remove = change(false);
  for (auto _ : state) {
    typed = !typed;
    open.Handle(typed ? insert : remove);
  }
}
// The whole text arriving, as when a file is opened.
void BM_LspDidOpen(benchmark::State& state) {
  OpenServer open;
  const std::string body = OpenServer::OpenMessage();
  for (auto _ : state) open.Handle(body);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}

BENCHMARK(BM_LspFormatting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspRangeFormatting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspOnTypeFormatting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspCompletion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspDocumentSymbol)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspFoldingRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspDidChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspDidOpen)->Unit(benchmark::kMillisecond);

}  // namespace

void CheckLspGoals(const Figures& f, Goals& goals) {
  const struct {
    const char* name;
    const char* what;
    bool request;
  } rows[] = {
      {"BM_LspFormatting", "formatting, every line changing", true},
      {"BM_LspRangeFormatting", "rangeFormatting of every line", true},
      {"BM_LspOnTypeFormatting", "onTypeFormatting", true},
      {"BM_LspCompletion", "completion of one letter", true},
      {"BM_LspDocumentSymbol", "documentSymbol", true},
      {"BM_LspFoldingRange", "foldingRange", true},
      {"BM_LspDidChange", "didChange of one character and its diagnostics", true},
      // A notification, once a file: mostly the JSON library reading the
      // whole text.
      {"BM_LspDidOpen", "didOpen of the whole text and its diagnostics", false},
  };
  for (const auto& row : rows) {
    if (!f.Has(row.name)) continue;
    char text[200];
    // On CPU time: the clock is stretched by a busy machine.
    std::snprintf(text, sizeof text,
                  "language server, %s, 512 KiB text: %.2f ms, %.2f ms of CPU %s", row.what,
                  f.real.at(row.name), f.cpu.at(row.name),
                  row.request ? "(goal: under 10 ms)" : "(reported, no goal)");
    if (row.request) {
      goals.Report(f.cpu.at(row.name) < 10, text);
    } else {
      goals.Note(text);
    }
  }
}

}  // namespace zorbic::bench
