// The block reading behind the margin marks and folds: on the whole text,
// and in the real control after an edit.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_common.h"
#include "editor/block_marks.h"
#include "editor/block_structure.h"
#include "editor/editor_control.h"

namespace zorbic::bench {
namespace {

// The generated text opens and closes blocks at random, so it is also rich
// in faults.
void BM_BlockCheck(benchmark::State& state) {
  const std::string text = SourceText();
  size_t faults = 0;
  for (auto _ : state) {
    const BlockStructure structure = ReadBlockStructure(text);
    benchmark::DoNotOptimize(FoldLines(structure));
    faults = structure.faults.size();
  }
  state.counters["faults"] = static_cast<double>(faults);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BlockCheck)->Unit(benchmark::kMillisecond);

// A block opened and closed again on the first line moves the fold level
// of every line below it: the worst case of the reading after an edit.
void BM_BlockMarksRefresh(benchmark::State& state) {
  Editor editor;
  EditorControl& control = editor.session->window().editor();
  control.ResetText(SourceText());
  auto* marks = control.findChild<BlockMarks*>();
  marks->Refresh();
  bool open = false;
  for (auto _ : state) {
    state.PauseTiming();
    open = !open;
    control.SetLineText(0, open ? "for i" : "x");
    state.ResumeTiming();
    marks->Refresh();
  }
}
BENCHMARK(BM_BlockMarksRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

void CheckBlockGoals(const Figures& f, Goals& goals) {
  if (!f.Has("BM_BlockCheck")) return;
  char text[200];
  // On CPU time: the clock is stretched by a busy machine.
  std::snprintf(text, sizeof text,
                "block check of the 512 KiB text %.2f ms, %.2f ms of CPU (goal: under 5 ms)",
                f.real.at("BM_BlockCheck"), f.cpu.at("BM_BlockCheck"));
  goals.Report(f.cpu.at("BM_BlockCheck") < 5, text);
  if (f.Has("BM_BlockMarksRefresh")) {
    std::snprintf(text, sizeof text, "marks and folds after an edit that moves every fold: %.2f ms",
                  f.real.at("BM_BlockMarksRefresh"));
    goals.Note(text);
  }
}

}  // namespace zorbic::bench
