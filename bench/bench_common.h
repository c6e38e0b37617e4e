// What the benchmark files share: the 512 KiB test source, the editor as the
// user has it, CPU clocks, and the table of goals checked after the run.
#ifndef ZORBIC_BENCH_BENCH_COMMON_H_
#define ZORBIC_BENCH_BENCH_COMMON_H_

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "tests/scripted_platform.h"
#include "tests/test_util.h"

namespace zorbic::bench {

inline constexpr int kLines = 12000;
// The source file is 512 KiB with its CR LF line ends, so the text control
// (CR only) has room left for typing.
inline constexpr size_t kSourceFileBytes = 524288;

// A plausible ZORBIC source in 12,000 lines: command words in lower case
// among names, numbers, strings and comments.
const std::vector<std::string>& SourceLines();
std::string SourceText();  // the lines joined by CR, as the control holds them
std::string SourceFile();  // the lines each followed by CR LF, as on disk

// The editor as the user has it, on a scratch program folder.
struct Editor {
  Editor();
  test::TempDir program;
  test::ScriptedPlatform platform;
  std::unique_ptr<EditorSession> session;
};

// Runs a benchmark kRuns times and reports the quickest run as
// NAME/repeats:N_min (with manual time: NAME/repeats:N/manual_time_min):
// other work on the machine can only slow a run down. Use: ->Apply(QuickestOf<3>).
template <int kRuns>
void QuickestOf(benchmark::internal::Benchmark* b) {
  b->Repetitions(kRuns)
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ReportAggregatesOnly(true);
}

double ProcessCpuSeconds();
double MonotonicSeconds();
double Median(std::vector<double> values);

// Runs the `programs` in turns, `rounds` times over (A B C A B C ...), so
// that a burst of other work on the machine falls on all of them alike;
// `before_each` runs untimed before every run. Each program's median wall time in seconds, or an
// empty vector when one could not be run or failed.
std::vector<double> MedianWallTimesInTurns(int rounds,
                                           const std::vector<std::vector<std::string>>& programs,
                                           const std::string& standard_input = "",
                                           const std::string& standard_output = "/dev/null",
                                           const std::function<void()>& before_each = nullptr);
double ThreadCpuSeconds();

// Figures of the run, by benchmark name: real and CPU time in the
// benchmark's own unit, and the counters.
struct Figures {
  std::map<std::string, double> real;
  std::map<std::string, double> cpu;
  std::map<std::string, std::map<std::string, double>> counters;
  bool Has(const std::string& name) const { return real.count(name) != 0; }
};

// Prints a figure and whether it meets its goal; a missed goal fails the run.
class Goals {
 public:
  void Report(bool met, const std::string& text);
  void Note(const std::string& text);
  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
};

// The checks of each benchmark file, run after all benchmarks.
void CheckEditorGoals(const Figures& figures, Goals& goals);
void CheckProcessGoals(const Figures& figures, Goals& goals);
void CheckStartupGoals(const Figures& figures, Goals& goals);
void CheckBlockGoals(const Figures& figures, Goals& goals);
void CheckLspGoals(const Figures& figures, Goals& goals);

}  // namespace zorbic::bench

#endif  // ZORBIC_BENCH_BENCH_COMMON_H_
