// zorbic-lsp: the editor's knowledge of ZORBIC (block faults, the keyword
// case formatter, the command words, the Goto lists, the blocks) for other
// editors, as a language server on standard input and output.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/standard_streams.h"
#include "lsp/framing.h"
#include "lsp/server.h"

namespace {

// The manual page (packaging/man/zorbic-lsp.1.scd) says the same.
constexpr const char* kUsage =
    "usage: zorbic-lsp [--stdio]\n"
    "A language server for ZORBIC sources: an editor starts it and speaks the Language Server\n"
    "Protocol with it on standard input and output.\n"
    "  --stdio      talk on standard input and output, as it does anyway (some editors pass it)\n"
    "  -h, --help   show this text\n"
    "  --version    show the program's version\n"
    "Exit status: 0 exit after shutdown, 1 exit without shutdown or the input's end, 2 an error.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> operands, flags;
  int exit_status = 0;
  if (!zorbic::ParseCommandLine(argc, argv, "zorbic-lsp", kUsage, {"--stdio"}, &operands, &flags,
                                &exit_status)) {
    return exit_status;
  }
  if (!operands.empty()) {
    std::fprintf(stderr, "zorbic-lsp: no operands are taken\n%s", kUsage);
    return 2;
  }
  // A client that goes away ends the server through a failed write.
  ::signal(SIGPIPE, SIG_IGN);
  zorbic::lsp::MessageReader reader;
  zorbic::lsp::Server server;
  std::vector<std::string> out;
  char buffer[1 << 16];
  for (;;) {
    // read() returns what has come, so a message is answered as soon as it
    // is whole.
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reader.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    for (;;) {
      zorbic::lsp::MessageReader::Event event = reader.Next();
      if (event.kind == zorbic::lsp::MessageReader::Kind::kNone) break;
      if (event.kind == zorbic::lsp::MessageReader::Kind::kBody) {
        server.Handle(event.text, &out);
      } else {
        server.HandleFault(event.text, &out);
      }
      std::string framed, error;
      for (const std::string& body : out) framed += zorbic::lsp::FrameMessage(body);
      out.clear();
      if (!framed.empty() && !zorbic::WriteStandardOutput(framed, &error)) {
        std::fprintf(stderr, "zorbic-lsp: standard output: %s\n", error.c_str());
        return 2;
      }
      if (server.exited()) return server.ExitStatus();
    }
  }
  return server.ExitStatus();
}
