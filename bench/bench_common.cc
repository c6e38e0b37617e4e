#include "bench/bench_common.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <cstdio>
#include <ctime>
#include <random>

#include "editor/case_map.h"
#include "tools/keyword_table.h"

namespace zorbic::bench {

const std::vector<std::string>& SourceLines() {
  static const std::vector<std::string> lines = [] {
    LoadKeywordTable();
    std::mt19937 random(7);
    const char* kNames[] = {"player_x", "score", "enemy", "level$", "speed#", "i", "frame"};
    std::vector<std::string> words;
    for (int slot = 2; slot < kKeywordWords; ++slot) words.push_back(LowerText(KeywordAt(slot)));
    std::vector<std::string> out;
    size_t left = kSourceFileBytes;
    for (int n = 0; n < kLines; ++n) {
      // Each line takes its share of what is left, give or take a few
      // characters, so the file comes out at exactly its size.
      const size_t share = left / (kLines - n) - 2;
      const size_t length = n == kLines - 1 ? left - 2 : share - 4 + random() % 9;
      std::string line(random() % 3 * 2, ' ');
      while (line.size() < length) {
        switch (random() % 6) {
          case 0:
          case 1:
            line += words[random() % words.size()] + " ";
            break;
          case 2:
            line +=
                std::string(kNames[random() % 7]) + "=" + std::to_string(random() % 999) + " : ";
            break;
          case 3:
            line += "\"Some Text " + std::to_string(random() % 50) + "\" ";
            break;
          case 4:
            line += "(" + std::string(kNames[random() % 7]) + "+1) ";
            break;
          default:
            line += random() % 4 == 0 ? "rem Note This " : "x ";
            break;
        }
      }
      line.resize(length);
      left -= line.size() + 2;
      out.push_back(line);
    }
    return out;
  }();
  return lines;
}

std::string SourceText() {
  std::string text;
  for (const std::string& line : SourceLines()) text += line + "\r";
  return text;
}

std::string SourceFile() {
  std::string bytes;
  for (const std::string& line : SourceLines()) bytes += line + "\r\n";
  return bytes;
}

Editor::Editor() {
  test::WriteAll(program.File("zr.exe"), "x");
  StartOptions options;
  options.executable_path = program.File("zorbicide");
  options.words = {options.executable_path};
  options.launch_directory = program.path();
  session = StartEditor(options, &platform);
  QCoreApplication::processEvents();
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

void Goals::Report(bool met, const std::string& text) {
  std::printf("%-6s %s\n", met ? "ok" : "MISSED", text.c_str());
  if (!met) failed_ = true;
}

void Goals::Note(const std::string& text) { std::printf("       %s\n", text.c_str()); }

}  // namespace zorbic::bench
