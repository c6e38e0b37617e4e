// The keyword case formatter: in process against the literal scan, and
// zorbic-format as a whole process against the literal scan compiled in C
// and against cat of the same file.
#include <benchmark/benchmark.h>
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

// cat, zorbic-format and the literal scan in turns, each with the source on
// standard input and standard output to a file: the medians of 15 rounds.
void BM_ProcessesInTurn(benchmark::State& state) {
  const std::vector<std::vector<std::string>> programs = {
      {"cat"},
      {test::BuildDir() + "zorbic-format", "-"},
      {test::BuildDir() + "literal-scan", Files().words},
  };
  std::vector<double> medians;
  for (auto _ : state) medians = MedianWallTimesInTurns(15, programs, Files().source, Files().out);
  if (medians.size() != 3) {
    state.SkipWithError("cat, zorbic-format or the literal scan could not be run");
    return;
  }
  // The literal scan ran last: zorbic-format must give the same bytes.
  const std::string literal_out = test::ReadAll(Files().out);
  MedianWallTimesInTurns(1, {programs[1]}, Files().source, Files().out);
  if (test::ReadAll(Files().out) != literal_out) {
    state.SkipWithError("zorbic-format and the literal scan disagree");
  }
  state.counters["cat_ms"] = medians[0] * 1e3;
  state.counters["format_ms"] = medians[1] * 1e3;
  state.counters["literal_ms"] = medians[2] * 1e3;
}
BENCHMARK(BM_ProcessesInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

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
  const std::string name = "BM_ProcessesInTurn/iterations:1";
  if (f.counters.count(name) && f.counters.at(name).count("cat_ms")) {
    const auto& c = f.counters.at(name);
    const double t_cat = c.at("cat_ms"), t_format = c.at("format_ms"),
                 t_literal = c.at("literal_ms");
    std::snprintf(text, sizeof text,
                  "zorbic-format on 512 KiB, whole process (medians of 15 runs in turns): "
                  "%.2f ms, against cat of the same file (%.2f ms): %.2f times (goal: at most 3)",
                  t_format, t_cat, t_format / t_cat);
    goals.Report(t_format / t_cat <= 3, text);
    std::snprintf(text, sizeof text,
                  "and %.0f times faster than the literal scan in C (%.0f ms) (reported, no goal)",
                  t_literal / t_format, t_literal);
    goals.Note(text);
  }
}

}  // namespace zorbic::bench
