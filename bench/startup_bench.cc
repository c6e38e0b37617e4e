// From the start of the process to its first painted window, and the
// resident memory then: the editor with the 512 KiB source against a bare
// Qt main window holding a QScintilla control. The preloaded probe ends
// each program at its first frame and tells the time and the memory.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "platform/paths.h"

extern char** environ;

namespace zorbic::bench {
namespace {

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// One program started with the probe: the time from the spawn to its first
// frame and its resident memory then; false when it painted nothing.
struct Launch {
  std::vector<std::string> argv, env;
  bool Run(const std::string& report, double* ms, long* resident_kib) {
    std::vector<char*> args, envp;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    unlink(report.c_str());
    const long long start = MonotonicNs();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0 ||
        waitpid(pid, &status, 0) != pid) {
      return false;
    }
    long long painted = 0;
    FILE* in = std::fopen(report.c_str(), "r");
    const bool read = in != nullptr && std::fscanf(in, "%lld %ld", &painted, resident_kib) == 2;
    if (in != nullptr) std::fclose(in);
    *ms = (painted - start) / 1e6;
    return read;
  }
};

// The editor and the bare window take turns, so that a burst of other work
// on the machine falls on both alike, and each program's median start is
// compared: a start now and then delayed by the scheduler moves neither.
void BM_FirstPaint(benchmark::State& state) {
  test::TempDir dir;
  const std::string source = dir.File("big.zra");
  test::WriteAll(source, SourceFile());
  const std::string report = dir.File("probe");
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("LD_PRELOAD=", 0) != 0) env.push_back(*e);
  }
  env.push_back("LD_PRELOAD=" + test::BuildDir() + "first-paint-probe.so");
  env.push_back("ZORBIC_PROBE_OUT=" + report);
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    env.push_back("XDG_RUNTIME_DIR=" + dir.path());
  }
  Launch bare{{test::BuildDir() + "bare-window"}, env};
  Launch editor{{test::BuildDir() + "zorbicide", source}, env};
  constexpr int kStarts = 21;
  std::vector<double> bare_ms, editor_ms;
  long bare_kib = 0, editor_kib = 0;
  for (auto _ : state) {
    for (int i = 0; i < kStarts; ++i) {
      double ms = 0;
      if (!bare.Run(report, &ms, &bare_kib)) {
        state.SkipWithError("the bare window painted nothing");
        return;
      }
      bare_ms.push_back(ms);
      if (!editor.Run(report, &ms, &editor_kib)) {
        state.SkipWithError("the editor painted nothing");
        return;
      }
      editor_ms.push_back(ms);
    }
  }
  state.counters["bare_ms"] = Median(bare_ms);
  state.counters["editor_ms"] = Median(editor_ms);
  state.counters["bare_kib"] = static_cast<double>(bare_kib);
  state.counters["editor_kib"] = static_cast<double>(editor_kib);
}
BENCHMARK(BM_FirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

void CheckStartupGoals(const Figures& f, Goals& goals) {
  const std::string name = "BM_FirstPaint/iterations:1";
  if (!f.counters.count(name) || !f.counters.at(name).count("editor_ms")) return;
  const auto& c = f.counters.at(name);
  char text[240];
  const double t_bare = c.at("bare_ms"), t_editor = c.at("editor_ms");
  std::snprintf(
      text, sizeof text,
      "start to first painted window (median of 21 starts each, taking turns): %.1f ms "
      "with the 512 KiB source, %.1f ms for a bare window: %.2f times (goal: at most 1.5)",
      t_editor, t_bare, t_editor / t_bare);
  goals.Report(t_editor / t_bare <= 1.5, text);
  std::snprintf(text, sizeof text,
                "resident memory then: %.1f MiB with the 512 KiB source, %.1f MiB for the bare "
                "window: %.2f times",
                c.at("editor_kib") / 1024, c.at("bare_kib") / 1024,
                c.at("editor_kib") / c.at("bare_kib"));
  goals.Note(text);
}

}  // namespace zorbic::bench
