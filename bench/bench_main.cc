// Benchmarks: the formatter against the literal scan it replaces, and the
// real text control loading, formatting and typing in a 512 KiB source.
// Ratios are measured in one run, so they hold on any machine.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/event_pass.h"
#include "app/startup.h"
#include "editor/editor_control.h"
#include "editor/formatter.h"
#include "editor/line_formatter.h"
#include "editor/source_file.h"
#include "platform/paths.h"
#include "tests/reference_formatter.h"
#include "tests/scripted_platform.h"
#include "tests/test_util.h"
#include "tools/keyword_table.h"

namespace zorbic {
namespace {

constexpr int kLines = 12000;

// A plausible ZORBIC source of about 512 KiB in 12,000 lines: command words
// in lower case among names, numbers, strings and comments.
const std::vector<std::string>& SourceLines() {
  static const std::vector<std::string> lines = [] {
    LoadKeywordTable();
    std::mt19937 random(7);
    const char* kNames[] = {"player_x", "score", "enemy", "level$", "speed#", "i", "frame"};
    std::vector<std::string> words;
    for (int slot = 2; slot < kKeywordWords; ++slot) words.push_back(LowerText(KeywordAt(slot)));
    std::vector<std::string> out;
    size_t total = 0;
    for (int n = 0; n < kLines; ++n) {
      std::string line(random() % 3 * 2, ' ');
      const size_t target = 38 + random() % 12;
      while (line.size() < target) {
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
            if (random() % 4 == 0)
              line += "rem Note This ";
            else
              line += "x ";
            break;
        }
      }
      total += line.size() + 2;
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

void BM_FormatLiteralScan(benchmark::State& state) {
  const auto& lines = SourceLines();
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(test::ReferenceFormatLine(line));
  }
  state.SetBytesProcessed(state.iterations() * 524288);
}
BENCHMARK(BM_FormatLiteralScan)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FormatLines(benchmark::State& state) {
  const auto& lines = SourceLines();
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(FormatLineText(line));
  }
  state.SetBytesProcessed(state.iterations() * 524288);
}
BENCHMARK(BM_FormatLines)->Unit(benchmark::kMillisecond);

// The editor as the user has it, on a scratch program folder.
struct Editor {
  Editor() {
    test::WriteAll(program.File("zr.exe"), "x");
    StartOptions options;
    options.executable_path = program.File("zorbicide");
    options.words = {options.executable_path};
    options.launch_directory = program.path();
    session = StartEditor(options, &platform);
    QCoreApplication::processEvents();
  }
  test::TempDir program;
  test::ScriptedPlatform platform;
  std::unique_ptr<EditorSession> session;
};

void BM_LoadSource(benchmark::State& state) {
  Editor editor;
  const std::string path = editor.program.File("big.zra");
  std::string bytes;
  for (const std::string& line : SourceLines()) bytes += line + "\r\n";
  test::WriteAll(path, bytes);
  for (auto _ : state) LoadSource(editor.session->workspace(), path);
  state.counters["lines"] = editor.session->window().editor().LineCount();
}
BENCHMARK(BM_LoadSource)->Unit(benchmark::kMillisecond);

void BM_FormatAll(benchmark::State& state) {
  Editor editor;
  EditorControl& control = editor.session->window().editor();
  const std::string text = SourceText();
  for (auto _ : state) {
    state.PauseTiming();
    control.ResetText(text);
    state.ResumeTiming();
    FormatAll(editor.session->workspace());
  }
}
BENCHMARK(BM_FormatAll)->Unit(benchmark::kMillisecond);

// For scale: the whole text put in at once.
void BM_WholeTextInsert(benchmark::State& state) {
  Editor editor;
  const std::string text = SourceText();
  for (auto _ : state) editor.session->window().editor().ResetText(text);
}
BENCHMARK(BM_WholeTextInsert)->Unit(benchmark::kMillisecond);

// A key typed at the end of the big text, with the pass that follows it.
void BM_KeyAtEndOfBigText(benchmark::State& state) {
  Editor editor;
  EditorControl& control = editor.session->window().editor();
  control.ResetText(SourceText());
  QCoreApplication::processEvents();
  for (auto _ : state) {
    QTest::keyClick(&control, Qt::Key_A);
    state.PauseTiming();
    control.Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KeyAtEndOfBigText)->Unit(benchmark::kMicrosecond);

// A search for the only hit on the last line reads each line once.
void BM_ScanForLastLine(benchmark::State& state) {
  Editor editor;
  EditorControl& control = editor.session->window().editor();
  control.ResetText(SourceText() + "needle");
  for (auto _ : state) {
    int found = -1;
    for (int i = 0; i < control.LineCount(); ++i)
      if (control.GetLineText(i).find("needle") != std::string::npos) found = i;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ScanForLastLine)->Unit(benchmark::kMillisecond);

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Records each benchmark's time so that the ratios can be printed after.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace
}  // namespace zorbic

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  zorbic::ZorbicApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  zorbic::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // Limits far above the usual figures: crossing one means a real
  // regression (the slow modification handler back in the loop, say).
  bool failed = false;
  auto check = [&failed](bool ok, const char* what) {
    if (!ok) {
      std::printf("FAILED: %s\n", what);
      failed = true;
    }
  };
  auto& t = reporter.times;
  if (t.count("BM_FormatLiteralScan/iterations:2") && t.count("BM_FormatLines")) {
    const double ratio = t["BM_FormatLiteralScan/iterations:2"] / t["BM_FormatLines"];
    std::printf("\nformatter: %.1f times faster than the literal scan (target: 50)\n", ratio);
    check(ratio >= 50, "the formatter is less than 50 times faster than the literal scan");
  }
  if (t.count("BM_LoadSource") && t.count("BM_FormatAll") && t.count("BM_WholeTextInsert")) {
    std::printf(
        "512 KiB, 12,000 lines: load %.1f ms, Format all %.1f ms, whole-text insert %.1f ms\n",
        t["BM_LoadSource"], t["BM_FormatAll"], t["BM_WholeTextInsert"]);
    check(t["BM_LoadSource"] < 500, "loading 512 KiB takes more than 0.5 s");
    check(t["BM_FormatAll"] < 1500, "Format all of 512 KiB takes more than 1.5 s");
  }
  if (t.count("BM_KeyAtEndOfBigText")) {
    std::printf("a key typed at the end of it: %.2f ms (one frame: 16 ms)\n",
                t["BM_KeyAtEndOfBigText"] / 1000.0);
    check(t["BM_KeyAtEndOfBigText"] < 16000, "a key takes more than a frame");
  }

  // Idle: the shown editor runs its event loop for three seconds.
  {
    zorbic::Editor editor;
    editor.session->window().show();
    const double before = zorbic::CpuSeconds();
    QTimer::singleShot(3000, &app, &QCoreApplication::quit);
    app.exec();
    const double used = zorbic::CpuSeconds() - before;
    std::printf("idle for 3 s: %.3f s of CPU (%.2f %%)\n", used, used / 3.0 * 100.0);
    check(used < 0.15, "the idle editor uses more than 5 % of a core");
  }
  benchmark::Shutdown();
  return failed ? 1 : 0;
}
