// The real text control in the shown main window: loading, typing, moving
// the caret, Format all, Find and the colouring, at the size of a big source.
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

#include "bench/bench_common.h"
#include "editor/block_marks.h"
#include "editor/editor_control.h"
#include "editor/find.h"
#include "editor/formatter.h"
#include "editor/source_file.h"
#include "editor/zorbic_lexer.h"
#include "workspace/command_id.h"

namespace zorbic::bench {
namespace {

EditorControl& ShownEditor(Editor& editor) {
  MainWindow& window = editor.session->window();
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) std::fprintf(stderr, "window not exposed\n");
  return window.editor();
}

// Delivers what the last event left to do, the repaint included.
void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

void BM_LoadSource(benchmark::State& state) {
  Editor editor;
  const std::string path = editor.program.File("big.zra");
  test::WriteAll(path, SourceFile());
  for (auto _ : state) {
    if (!LoadSource(editor.session->workspace(), path)) state.SkipWithError("not loaded");
  }
  state.counters["lines"] = editor.session->window().editor().LineCount();
}
BENCHMARK(BM_LoadSource)->Unit(benchmark::kMillisecond);

// Runs the event loop for `ms` milliseconds, asleep between its events as
// the editor's own loop is (QTest::qWait wakes every 10 ms).
void RunEventLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until the text control has nothing left to do after
// an edit: the block marks' reading (200 ms after the last edit) and the
// colouring's idle slices. It waits at least the marks' delay and a little
// more, so the idle CPU of a quarter of a second is in what it costs.
void RunUntilQuiet(EditorControl& control) {
  auto* marks = control.findChild<BlockMarks*>();
  auto* lexer = qobject_cast<ZorbicLexer*>(control.lexer());
  for (int i = 0; i < 200; ++i) {
    RunEventLoopFor(25);
    const bool busy = (marks != nullptr && marks->pending()) ||
                      (lexer != nullptr && lexer->PendingFirstLine() < lexer->PendingEndLine());
    if (!busy && i >= 9) break;
  }
}

// Format all from its menu command to the last repaint and the readings
// that follow it: the process's CPU, every thread of it. In the 512 KiB
// source (0), and in the same with a line of 3000 characters at its end
// (1), for which the control keeps the layout of every line.
void BM_FormatAll(benchmark::State& state) {
  Editor editor;
  EditorControl& control = ShownEditor(editor);
  std::string text = SourceText();
  if (state.range(0) == 1) {
    const size_t end = text.size() + 3000;
    text += "\rdata 0";
    for (int i = 1; text.size() < end; ++i) text += "," + std::to_string(i);
  }
  for (auto _ : state) {
    control.ResetText(text);
    RunUntilQuiet(control);
    const double start = ProcessCpuSeconds();
    emit editor.session->window().CommandRequested(command::kFormatAll);
    RunUntilQuiet(control);
    state.SetIterationTime(ProcessCpuSeconds() - start);
  }
  if (control.Text() == text) state.SkipWithError("nothing was formatted");
}
BENCHMARK(BM_FormatAll)
    ->ArgName("long_line")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Apply(QuickestOf<3>)
    ->Unit(benchmark::kMillisecond);

// For scale: the whole text put in at once.
void BM_WholeTextInsert(benchmark::State& state) {
  Editor editor;
  const std::string text = SourceText();
  for (auto _ : state) editor.session->window().editor().ResetText(text);
}
BENCHMARK(BM_WholeTextInsert)->Unit(benchmark::kMillisecond);

// A key typed at the end of the text and the key that takes it back, each
// with the pass that follows it and the repaint; in an empty text (0), at
// the end of the 512 KiB one (1), and at the end of its last 30 lines (2),
// which shows the same lines in the window; and at the end of the 512 KiB
// text with every third character one of the bytes 0x80-0x9F, which are
// drawn over as their Windows-1252 characters (3). Per key: half the time.
void BM_TypedKey(benchmark::State& state) {
  Editor editor;
  EditorControl& control = ShownEditor(editor);
  std::string text;
  if (state.range(0) == 1 || state.range(0) == 3) text = SourceText();
  if (state.range(0) == 2) {
    for (int i = kLines - 30; i < kLines; ++i) text += SourceLines()[i] + "\r";
  }
  if (state.range(0) == 3) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\r' && i % 3 == 0) text[i] = static_cast<char>(0x80 + i % 32);
    }
  }
  control.ResetText(text);
  Settle();
  for (auto _ : state) {
    QTest::keyClick(&control, Qt::Key_A);
    Settle();
    QTest::keyClick(&control, Qt::Key_Backspace);
    Settle();
  }
  if (control.TextLength() != static_cast<int>(text.size()))
    state.SkipWithError("the keys did not reach the text");
}
BENCHMARK(BM_TypedKey)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->ArgNames({"big"})
    ->Apply(QuickestOf<3>)
    ->Unit(benchmark::kMicrosecond);

// Keys typed at a human pace, one every 250 ms, at the end of an empty text
// and of the 512 KiB one in turns: a key and the key that takes it back,
// each followed by a quarter of a second of the event loop, in which the
// block marks' reading comes. Per key: the process's CPU from the key to
// the next, the median of each text's keys.
void BM_TypedKeyAtPace(benchmark::State& state) {
  Editor editor;
  EditorControl& control = ShownEditor(editor);
  const std::string texts[] = {std::string(), SourceText()};
  std::vector<double> per_key[2];
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      for (int which = 0; which < 2; ++which) {
        control.ResetText(texts[which]);
        RunUntilQuiet(control);
        for (int key = 0; key < 4; ++key) {
          const double start = ProcessCpuSeconds();
          QTest::keyClick(&control, key % 2 == 0 ? Qt::Key_A : Qt::Key_Backspace);
          RunEventLoopFor(250);
          per_key[which].push_back(ProcessCpuSeconds() - start);
        }
        if (control.TextLength() != static_cast<int>(texts[which].size()))
          state.SkipWithError("the keys did not reach the text");
      }
    }
  }
  state.counters["empty_us"] = Median(per_key[0]) * 1e6;
  state.counters["big_us"] = Median(per_key[1]) * 1e6;
}
BENCHMARK(BM_TypedKeyAtPace)->Iterations(1)->Unit(benchmark::kMillisecond);

// Twenty short lines, one of 100,000 characters of code, twenty more; the
// window shows all of them but a part of the long one.
std::string TextWithLongLine() {
  std::string long_line;
  const auto& lines = SourceLines();
  for (size_t i = 0; long_line.size() < 100000; ++i) long_line += lines[i] + " : ";
  long_line.resize(100000);
  std::string text;
  for (int i = 0; i < 20; ++i) text += lines[i] + "\r";
  text += long_line + "\r";
  for (int i = 20; i < 40; ++i) text += lines[i] + "\r";
  return text;
}

// The caret goes down onto the long line (index 20) from the line above,
// or down off it; the other move runs untimed. The time is the CPU the
// move, its pass and the repaint cost.
void CaretMoves(benchmark::State& state, bool onto) {
  Editor editor;
  EditorControl& control = ShownEditor(editor);
  control.ResetText(TextWithLongLine());
  control.SelectRange(19, 10, 19, 10);
  Settle();
  const auto move = [&](Qt::Key key, bool timed) {
    const double start = ProcessCpuSeconds();
    QTest::keyClick(&control, key);
    Settle();
    if (timed) state.SetIterationTime(ProcessCpuSeconds() - start);
  };
  for (auto _ : state) {
    if (onto) {
      move(Qt::Key_Down, true);
      move(Qt::Key_Up, false);
    } else {
      move(Qt::Key_Down, false);
      move(Qt::Key_Down, true);
      move(Qt::Key_Up, false);
      move(Qt::Key_Up, false);
    }
  }
  if (control.CaretLine() != 20) state.SkipWithError("the caret went astray");
}
void BM_CaretOntoLongLine(benchmark::State& state) { CaretMoves(state, true); }
void BM_CaretOffLongLine(benchmark::State& state) { CaretMoves(state, false); }
BENCHMARK(BM_CaretOntoLongLine)
    ->UseManualTime()
    ->Apply(QuickestOf<3>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaretOffLongLine)
    ->UseManualTime()
    ->Apply(QuickestOf<3>)
    ->Unit(benchmark::kMillisecond);

// The long line as a user first meets it, in a fresh window each time: the
// caret's first arrival on it from the line above, its first return after
// a move off, and a Return typed on the line below while it is on screen.
// Each the process's CPU for the key, its pass and the repaint.
void BM_LongLineFirstSight(benchmark::State& state) {
  std::vector<double> arrival, back, enter;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      Editor editor;
      EditorControl& control = ShownEditor(editor);
      control.ResetText(TextWithLongLine());
      control.SelectRange(19, 10, 19, 10);
      RunUntilQuiet(control);
      const auto timed = [&](Qt::Key key) {
        const double start = ProcessCpuSeconds();
        QTest::keyClick(&control, key);
        Settle();
        return ProcessCpuSeconds() - start;
      };
      arrival.push_back(timed(Qt::Key_Down));
      timed(Qt::Key_Down);
      back.push_back(timed(Qt::Key_Up));
      timed(Qt::Key_Down);
      timed(Qt::Key_End);
      enter.push_back(timed(Qt::Key_Return));
      if (control.CaretLine() != 23) state.SkipWithError("the caret went astray");
    }
  }
  state.counters["arrival_ms"] = Median(arrival) * 1e3;
  state.counters["back_ms"] = Median(back) * 1e3;
  state.counters["return_ms"] = Median(enter) * 1e3;
}
BENCHMARK(BM_LongLineFirstSight)->Iterations(1)->Unit(benchmark::kMillisecond);

// Find with the only hit on the last line reads each line once: the time
// grows with the text, linearly.
void BM_FindOnTheLastLine(benchmark::State& state) {
  Editor editor;
  EditorControl& control = editor.session->window().editor();
  std::string text;
  const auto& lines = SourceLines();
  for (int i = 0; i < state.range(0); ++i) text += lines[i] + "\r";
  control.ResetText(text + "needle");
  for (auto _ : state) {
    control.SelectRange(0, 1, 0, 1);
    FindText(editor.session->workspace(), std::string("needle"), false);
  }
  if (control.CaretLine() != control.LineCount()) state.SkipWithError("not found");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindOnTheLastLine)
    ->Arg(3000)
    ->Arg(6000)
    ->Arg(12000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Colouring: one edited line of the big text, and the whole text.
void BM_StyleOneEditedLine(benchmark::State& state) {
  Editor editor;
  EditorControl& control = editor.session->window().editor();
  control.ResetText(SourceText());
  control.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  for (auto _ : state) {
    control.SetLineText(6000, "print \"changed\" : rem line");
    control.SendScintilla(QsciScintillaBase::SCI_COLOURISE,
                          control.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 6000L),
                          control.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 6001L));
  }
}
BENCHMARK(BM_StyleOneEditedLine)->Unit(benchmark::kMicrosecond);

void BM_StyleWholeText(benchmark::State& state) {
  Editor editor;
  EditorControl& control = editor.session->window().editor();
  for (auto _ : state) {
    state.PauseTiming();
    control.ResetText(SourceText());
    // With the top line in view the request holds no lines above the view
    // for the idle pass: all of them are styled now.
    control.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0UL);
    state.ResumeTiming();
    control.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  }
}
BENCHMARK(BM_StyleWholeText)->Unit(benchmark::kMillisecond);

// What a load leaves to the idle time in the shown window, the caret at
// the end: the colouring of the lines above the view, its repaints, and the
// block marks' reading. The process's CPU from the first repaint on.
void BM_AfterTheLoad(benchmark::State& state) {
  Editor editor;
  EditorControl& control = ShownEditor(editor);
  const std::string text = SourceText();
  for (auto _ : state) {
    control.ResetText("");
    RunUntilQuiet(control);
    control.ResetText(text);
    Settle();
    const double start = ProcessCpuSeconds();
    RunUntilQuiet(control);
    state.SetIterationTime(ProcessCpuSeconds() - start);
  }
}
BENCHMARK(BM_AfterTheLoad)->UseManualTime()->Apply(QuickestOf<3>)->Unit(benchmark::kMillisecond);

}  // namespace

void CheckEditorGoals(const Figures& f, Goals& goals) {
  char text[200];
  const std::string empty_key = "BM_TypedKey/big:0/repeats:3_min";
  const std::string big_key = "BM_TypedKey/big:1/repeats:3_min";
  const std::string paced = "BM_TypedKeyAtPace/iterations:1";
  if (f.counters.count(paced) && f.counters.at(paced).count("big_us")) {
    const double empty = f.counters.at(paced).at("empty_us"),
                 big = f.counters.at(paced).at("big_us");
    std::snprintf(text, sizeof text,
                  "a key every 250 ms, with the reading after it: %.0f us of CPU a key at the end "
                  "of 512 KiB, %.0f us in an empty text: %.2f times (goal: at most 1.5)",
                  big, empty, big / empty);
    goals.Report(big / empty <= 1.5, text);
  }
  if (f.Has(empty_key) && f.Has(big_key)) {
    const double empty = f.cpu.at(empty_key) / 2, big = f.cpu.at(big_key) / 2;
    std::snprintf(text, sizeof text,
                  "keys back to back: %.0f us of CPU at the end of 512 KiB, %.0f us in an empty "
                  "text: %.2f times (goal: at most 1.5)",
                  big, empty, big / empty);
    goals.Report(big / empty <= 1.5, text);
    const std::string same_view = "BM_TypedKey/big:2/repeats:3_min";
    if (f.Has(same_view)) {
      std::snprintf(text, sizeof text, "the same key at the end of a 30-line text: %.0f us",
                    f.cpu.at(same_view) / 2);
      goals.Note(text);
    }
    const std::string high = "BM_TypedKey/big:3/repeats:3_min";
    if (f.Has(high)) {
      std::snprintf(text, sizeof text,
                    "the same key among bytes 0x80-0x9F drawn as their characters: %.0f us "
                    "(goal: under a frame, 16 ms)",
                    f.real.at(high) / 2);
      goals.Report(f.real.at(high) / 2 < 16000, text);
    }
  }
  const std::string sight = "BM_LongLineFirstSight/iterations:1";
  if (f.counters.count(sight) && f.counters.at(sight).count("arrival_ms")) {
    const auto& c = f.counters.at(sight);
    std::snprintf(text, sizeof text,
                  "a line of 100,000 characters in a fresh window: the caret's first arrival "
                  "%.1f ms of CPU, its first return %.1f ms (goal: at most 20 each)",
                  c.at("arrival_ms"), c.at("back_ms"));
    goals.Report(c.at("arrival_ms") <= 20 && c.at("back_ms") <= 20, text);
    std::snprintf(text, sizeof text,
                  "a Return typed with the line on screen: %.1f ms of CPU (goal: at most 8)",
                  c.at("return_ms"));
    goals.Report(c.at("return_ms") <= 8, text);
  }
  for (const char* way : {"Onto", "Off"}) {
    const std::string name = std::string("BM_Caret") + way + "LongLine/repeats:3/manual_time_min";
    if (!f.Has(name)) continue;
    std::snprintf(text, sizeof text,
                  "the caret %s a line of 100,000 characters: %.2f ms of CPU (goal: at most 10)",
                  way[1] == 'n' ? "onto" : "off", f.real.at(name));
    goals.Report(f.real.at(name) <= 10, text);
  }
  for (const char* long_line : {"0", "1"}) {
    const std::string format_all =
        std::string("BM_FormatAll/long_line:") + long_line + "/repeats:3/manual_time_min";
    if (!f.Has(format_all)) continue;
    std::snprintf(text, sizeof text,
                  "Format all of 512 KiB%s, from the command to the last repaint and reading: "
                  "%.1f ms of CPU (goal: at most 40)",
                  long_line[0] == '1' ? " with a line of 3000 characters" : "",
                  f.real.at(format_all));
    goals.Report(f.real.at(format_all) <= 40, text);
  }
  if (f.Has("BM_LoadSource") && f.Has("BM_WholeTextInsert")) {
    std::snprintf(text, sizeof text,
                  "load of 512 KiB %.1f ms, the whole text put in at once %.1f ms",
                  f.real.at("BM_LoadSource"), f.real.at("BM_WholeTextInsert"));
    // The slow modification handler back in the loop would cost seconds.
    goals.Report(f.real.at("BM_LoadSource") < 500, text);
  }
  const std::string after_load = "BM_AfterTheLoad/repeats:3/manual_time_min";
  if (f.Has(after_load)) {
    std::snprintf(text, sizeof text,
                  "after a load of 512 KiB, the colouring above the view and the marks' reading: "
                  "%.1f ms of CPU (reported, no goal)",
                  f.real.at(after_load));
    goals.Note(text);
  }
  if (f.Has("BM_StyleOneEditedLine") && f.Has("BM_StyleWholeText")) {
    std::snprintf(text, sizeof text,
                  "colours: one edited line %.1f us, the whole 512 KiB text %.1f ms",
                  f.real.at("BM_StyleOneEditedLine"), f.real.at("BM_StyleWholeText"));
    goals.Note(text);
  }
}

}  // namespace zorbic::bench
