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

void BM_FirstPaint(benchmark::State& state) {
  const bool editor = state.range(0) == 1;
  test::TempDir dir;
  const std::string source = dir.File("big.zra");
  test::WriteAll(source, SourceFile());
  const std::string report = dir.File("probe");
  std::vector<std::string> argv = {test::BuildDir() + (editor ? "zorbicide" : "bare-window")};
  if (editor) argv.push_back(source);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("LD_PRELOAD=", 0) != 0) env.push_back(*e);
  }
  env.push_back("LD_PRELOAD=" + test::BuildDir() + "first-paint-probe.so");
  env.push_back("ZORBIC_PROBE_OUT=" + report);
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    env.push_back("XDG_RUNTIME_DIR=" + dir.path());
  }
  std::vector<char*> args, envp;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  long resident = 0;
  for (auto _ : state) {
    unlink(report.c_str());
    const long long start = MonotonicNs();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0 ||
        waitpid(pid, &status, 0) != pid) {
      state.SkipWithError("cannot run the program");
      break;
    }
    long long painted = 0;
    FILE* in = std::fopen(report.c_str(), "r");
    const bool read = in != nullptr && std::fscanf(in, "%lld %ld", &painted, &resident) == 2;
    if (in != nullptr) std::fclose(in);
    if (!read) {
      state.SkipWithError("the program painted no window");
      break;
    }
    state.SetIterationTime((painted - start) / 1e9);
  }
  state.counters["resident_kib"] = static_cast<double>(resident);
}
BENCHMARK(BM_FirstPaint)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"editor"})
    ->UseManualTime()
    ->Iterations(10)
    ->Apply(QuickestOf<3>)
    ->Unit(benchmark::kMillisecond);

}  // namespace

void CheckStartupGoals(const Figures& f, Goals& goals) {
  const std::string bare = "BM_FirstPaint/editor:0/iterations:10/repeats:3/manual_time_min";
  const std::string editor = "BM_FirstPaint/editor:1/iterations:10/repeats:3/manual_time_min";
  if (!f.Has(bare) || !f.Has(editor)) return;
  char text[220];
  const double t_bare = f.real.at(bare), t_editor = f.real.at(editor);
  std::snprintf(
      text, sizeof text,
      "start to first painted window: %.0f ms with the 512 KiB source, %.0f ms for a bare "
      "window: %.2f times (goal: at most 1.5)",
      t_editor, t_bare, t_editor / t_bare);
  goals.Report(t_editor / t_bare <= 1.5, text);
  const double m_bare = f.counters.at(bare).at("resident_kib");
  const double m_editor = f.counters.at(editor).at("resident_kib");
  std::snprintf(text, sizeof text,
                "resident memory then: %.1f MiB with the 512 KiB source, %.1f MiB for the bare "
                "window: %.2f times",
                m_editor / 1024, m_bare / 1024, m_editor / m_bare);
  goals.Note(text);
}

}  // namespace zorbic::bench
