/*
 * Supplies benchmarks with a generated source text, a started editor, clocks and a record of
 * missed goals. The text is made once, on first use, and its CR and CR LF forms are both built
 * from the same stored lines. Whole programs are timed by starting them as child processes in
 * turns and taking each one's median wall time. A single missed goal marks the whole run as
 * failed.
 */
#include "bench/bench_common.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <cstdio>
#include <ctime>
#include <random>

#include "editor/case_map.h"
#include "tools/keyword_table.h"

extern char** environ;

namespace zorbic::bench {

const std::vector<std::string>& SourceLines() {
  static const std::vector<std::string> lines = [] {
    // The table has to be loaded before KeywordAt is asked for its words below.
    LoadKeywordTable();
    // The fixed seed repeats the same draws on each run, so runs can be compared.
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
      // The first share is 524288 / 12000 - 2 = 41, so that line gets 37 to 45 characters. What it
      // falls short or runs over is spread over the later shares, and the last line takes all that
      // is left but its own CR LF.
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
      // The last piece added may overrun, so the line is cut to length, even inside a word or
      // string.
      line.resize(length);
      left -= line.size() + 2;
      out.push_back(line);
    }
    return out;
  }();
  return lines;
}

// The last line gets its CR too; with one byte less a line than the file, the text has 524288 -
// 12000 = 512288 bytes.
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
  // Handles the events already queued by the start, so that they do not fall into a later
  // measurement.
  QCoreApplication::processEvents();
}

// Counts the CPU time of all threads of this process, but not that of child processes.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// The starting point is arbitrary, so only differences between two calls mean anything.
double MonotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Sorts its own copy. An even count takes the mean of the middle two: 1, 2, 3, 10 gives 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

namespace {

// Runs `argv` with the given standard input (none when "") and output, and
// waits for it; false when it could not be run or failed.
bool RunProgram(const std::vector<std::string>& argv, const std::string& in,
                const std::string& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With an empty `in` the child keeps this process's standard input.
  if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The pointers lead into the strings of `argv`, which must not be empty: args[0] names the
  // program, looked up in PATH.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  int status = 0;
  // A child ended by a signal counts as failed, as does an exit status other than 0.
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::vector<double> MedianWallTimesInTurns(int rounds,
                                           const std::vector<std::vector<std::string>>& programs,
                                           const std::string& standard_input,
                                           const std::string& standard_output,
                                           const std::function<void()>& before_each) {
  std::vector<std::vector<double>> times(programs.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < programs.size(); ++i) {
      if (before_each) before_each();
      const double start = MonotonicSeconds();
      // One failure drops all times taken so far, since the medians would no longer cover equal
      // rounds.
      if (!RunProgram(programs[i], standard_input, standard_output)) return {};
      times[i].push_back(MonotonicSeconds() - start);
    }
  }
  std::vector<double> medians;
  for (const auto& t : times) medians.push_back(Median(t));
  return medians;
}

// Counts the calling thread only, so work handed to other threads does not show.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

void Goals::Report(bool met, const std::string& text) {
  std::printf("%-6s %s\n", met ? "ok" : "MISSED", text.c_str());
  if (!met) failed_ = true;
}

// The seven spaces match the six-wide verdict and its blank in Report, which lines the texts up.
void Goals::Note(const std::string& text) { std::printf("       %s\n", text.c_str()); }

}  // namespace zorbic::bench
