// The keyword case formatter: in process against the literal scan, and
// zorbic-format as a whole process against the literal scan compiled in C
// and against cat of the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "editor/line_formatter.h"
#include "platform/paths.h"
#include "tests/reference_formatter.h"
#include "tools/keyword_table.h"

extern char** environ;

namespace zorbic::bench {
namespace {

void BM_FormatLiteralScan(benchmark::State& state) {
  const auto& lines = SourceLines();
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(test::ReferenceFormatLine(line));
  }
  state.SetBytesProcessed(state.iterations() * kSourceFileBytes);
}
BENCHMARK(BM_FormatLiteralScan)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FormatLines(benchmark::State& state) {
  const auto& lines = SourceLines();
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(FormatLineText(line));
  }
  state.SetBytesProcessed(state.iterations() * kSourceFileBytes);
}
BENCHMARK(BM_FormatLines)->Unit(benchmark::kMillisecond);

// The files the programs read and write, in memory-backed /dev/shm where
// there is one, so that the disk is not what is measured.
struct ProcessFiles {
  ProcessFiles() {
    const std::string dir = IsWritableDirectory("/dev/shm") ? "/dev/shm/" : "/tmp/";
    const std::string stem = dir + "zorbic-bench-" + std::to_string(getpid());
    source = stem + ".zra";
    words = stem + ".words";
    out = stem + ".out";
    test::WriteAll(source, SourceFile());
    LoadKeywordTable();
    std::string table;
    for (int slot = 0; slot < kKeywordSlots; ++slot) table += std::string(KeywordAt(slot)) + "\n";
    test::WriteAll(words, table);
  }
  ~ProcessFiles() {
    unlink(source.c_str());
    unlink(words.c_str());
    unlink(out.c_str());
  }
  std::string source, words, out;
};

const ProcessFiles& Files() {
  static const ProcessFiles files;
  return files;
}

// Runs `argv` with the source on standard input and standard output to a
// file; false when it could not be run or failed.
bool RunProcess(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, Files().source.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, Files().out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

enum Program { kCat, kZorbicFormat, kLiteralScan };

std::vector<std::string> CommandFor(int program) {
  switch (program) {
    case kCat:
      return {"cat"};
    case kZorbicFormat:
      return {test::BuildDir() + "zorbic-format", "-"};
    default:
      return {test::BuildDir() + "literal-scan", Files().words};
  }
}

void BM_Process(benchmark::State& state) {
  const std::vector<std::string> command = CommandFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunProcess(command)) state.SkipWithError(("cannot run " + command[0]).c_str());
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (state.range(0) == kCat) return;
  // Both formatters must give the same bytes.
  static std::string first;
  const std::string out = test::ReadAll(Files().out);
  if (first.empty()) {
    first = out;
  } else if (out != first) {
    state.SkipWithError("zorbic-format and the literal scan disagree");
  }
}
BENCHMARK(BM_Process)
    ->Arg(kCat)
    ->Arg(kZorbicFormat)
    ->Arg(kLiteralScan)
    ->ArgNames({"program"})
    ->UseManualTime()
    ->Apply(QuickestOf<5>)
    ->Unit(benchmark::kMillisecond);

}  // namespace

void CheckProcessGoals(const Figures& f, Goals& goals) {
  char text[220];
  if (f.Has("BM_FormatLiteralScan/iterations:2") && f.Has("BM_FormatLines")) {
    const double ratio =
        f.real.at("BM_FormatLiteralScan/iterations:2") / f.real.at("BM_FormatLines");
    std::snprintf(text, sizeof text,
                  "formatter in process: %.2f ms for 512 KiB, %.0f times faster than the literal "
                  "scan",
                  f.real.at("BM_FormatLines"), ratio);
    goals.Report(ratio >= 50, text);
  }
  const std::string cat = "BM_Process/program:0/repeats:5/manual_time_min";
  const std::string format = "BM_Process/program:1/repeats:5/manual_time_min";
  const std::string literal = "BM_Process/program:2/repeats:5/manual_time_min";
  if (f.Has(cat) && f.Has(format) && f.Has(literal)) {
    const double t_cat = f.real.at(cat), t_format = f.real.at(format),
                 t_literal = f.real.at(literal);
    std::snprintf(text, sizeof text,
                  "zorbic-format on 512 KiB, whole process: %.2f ms, %.0f times faster than the "
                  "literal scan in C (%.0f ms) (goal: at least 50)",
                  t_format, t_literal / t_format, t_literal);
    goals.Report(t_literal / t_format >= 50, text);
    std::snprintf(
        text, sizeof text,
        "zorbic-format against cat of the same file (%.2f ms): %.2f times (goal: at most 3)", t_cat,
        t_format / t_cat);
    goals.Report(t_format / t_cat <= 3, text);
  }
}

}  // namespace zorbic::bench
