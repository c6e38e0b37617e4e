// Benchmarks: the formatter against the literal scan it replaces, and the
// real text control loading, formatting and typing in a 512 KiB source.
// Ratios are measured in one run, so they hold on any machine.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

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
#include "editor/block_marks.h"
#include "editor/block_structure.h"
#include "editor/editor_control.h"
#include "editor/find.h"
#include "editor/formatter.h"
#include "editor/line_formatter.h"
#include "editor/source_file.h"
#include "platform/paths.h"
#include "tests/reference_formatter.h"
#include "tests/scripted_platform.h"
#include "tests/test_util.h"
#include "tools/image.h"
#include "tools/keyword_table.h"
#include "tools/memblock.h"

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

// The block reading behind the margin marks and folds, on the whole text.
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

// The reading after an edit in the real control: a block opened and closed
// again on the first line moves the fold level of every line below it.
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

// A key typed into a shown view of the big text and the paint that follows
// it, with plain lines (0) and with every third character one of the bytes
// 0x80-0x9F that are drawn over as their Windows-1252 characters (1).
void BM_KeyAndRepaint(benchmark::State& state) {
  Editor editor;
  MainWindow& window = editor.session->window();
  EditorControl& control = window.editor();
  std::string text = SourceText();
  if (state.range(0) == 1) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\r' && i % 3 == 0) text[i] = static_cast<char>(0x80 + i % 32);
    }
  }
  window.show();
  control.ResetText(text);
  control.SelectRange(0, 1, 0, 1);
  QCoreApplication::processEvents();
  for (auto _ : state) {
    QTest::keyClick(&control, Qt::Key_A);
    QCoreApplication::processEvents();
    state.PauseTiming();
    control.Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KeyAndRepaint)->Arg(0)->Arg(1)->ArgNames({"high"})->Unit(benchmark::kMicrosecond);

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

// A 4096 x 4096 picture with detail, so neither codec has it easy.
Image BigPicture() {
  Image image;
  image.width = image.height = 4096;
  image.rgb.assign(3 * 4096 * 4096, 0);
  std::mt19937 random(3);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      std::uint8_t* p = &image.rgb[3 * (y * image.width + x)];
      p[0] = static_cast<std::uint8_t>(x / 16 + (random() & 15));
      p[1] = static_cast<std::uint8_t>(y / 16);
      p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
    }
  }
  return image;
}

std::string EncodePng(const Image& image) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < image.height; ++y)
    png_write_row(png, const_cast<png_bytep>(&image.rgb[3 * y * image.width]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string EncodeJpeg(const Image& image) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = image.width;
  cinfo.image_height = image.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&image.rgb[3 * cinfo.next_scanline * image.width]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  free(buffer);
  jpeg_destroy_compress(&cinfo);
  return out;
}

const std::string& BigFile(bool png) {
  static const std::string png_file = EncodePng(BigPicture());
  static const std::string jpeg_file = EncodeJpeg(BigPicture());
  return png ? png_file : jpeg_file;
}

// Decoding alone: the reader's rows go nowhere.
class DiscardingSink : public PixelSink {
 public:
  bool Begin(std::uint32_t, std::uint32_t, PixelOrder, std::string*) override { return true; }
  bool Put(const std::uint8_t* rgb, std::size_t count, std::string*) override {
    benchmark::DoNotOptimize(rgb[3 * count - 1]);
    return true;
  }
  bool Fill(RgbPixel, std::uint64_t, std::string*) override { return true; }
};

void BM_Decode4096(benchmark::State& state) {
  const std::string& file = BigFile(state.range(0) == 0);
  for (auto _ : state) {
    DiscardingSink sink;
    std::string error;
    if (!ReadImage(file, ReadOptions{}, &sink, &error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_Decode4096)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ArgNames({"jpeg"});

// Decoding, converting and writing, as the command does it. The file goes
// to memory-backed /dev/shm where there is one, so that what is measured is
// the program and not the disk.
void BM_DecodeConvertWrite4096(benchmark::State& state) {
  const std::string& file = BigFile(state.range(0) == 0);
  const std::string out =
      IsWritableDirectory("/dev/shm") ? "/dev/shm/zorbic-bench.mem" : "/tmp/zorbic-bench.mem";
  for (auto _ : state) {
    MemblockBuilder memblock;
    std::string error;
    if (!ReadImage(file, ReadOptions{}, &memblock, &error) ||
        !WriteMemblockFile(out, memblock, &error))
      state.SkipWithError(error.c_str());
  }
  unlink(out.c_str());
}
BENCHMARK(BM_DecodeConvertWrite4096)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"jpeg"});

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
    state.ResumeTiming();
    control.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  }
}
BENCHMARK(BM_StyleWholeText)->Unit(benchmark::kMillisecond);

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
    for (const Run& run : runs) {
      times[run.benchmark_name()] = run.GetAdjustedRealTime();
      cpu_times[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  std::map<std::string, double> cpu_times;  // unlike the clock, not stretched by a busy machine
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
  for (const char* kind : {"0", "1"}) {
    const std::string decode = std::string("BM_Decode4096/jpeg:") + kind;
    const std::string whole = std::string("BM_DecodeConvertWrite4096/jpeg:") + kind;
    if (t.count(decode) && t.count(whole)) {
      const double extra = (t[whole] - t[decode]) / t[decode] * 100.0;
      std::printf(
          "4096 x 4096 %s: decode %.0f ms, with conversion and write %.0f ms (+%.0f %%, target 25 "
          "%%)\n",
          kind[0] == '0' ? "PNG" : "JPEG", t[decode], t[whole], extra);
    }
  }
  if (t.count("BM_StyleOneEditedLine") && t.count("BM_StyleWholeText")) {
    std::printf("colours: one edited line %.1f us, the whole 512 KiB text %.1f ms\n",
                t["BM_StyleOneEditedLine"], t["BM_StyleWholeText"]);
  }
  if (t.count("BM_BlockCheck")) {
    auto& cpu = reporter.cpu_times;
    std::printf("block check of the 512 KiB text %.2f ms, %.2f ms of CPU (target: 5 ms)",
                t["BM_BlockCheck"], cpu["BM_BlockCheck"]);
    if (t.count("BM_BlockMarksRefresh"))
      std::printf("; marks and folds after an edit %.2f ms", t["BM_BlockMarksRefresh"]);
    std::printf("\n");
    check(cpu["BM_BlockCheck"] < 5, "the block check of 512 KiB takes more than 5 ms");
  }
  if (t.count("BM_KeyAtEndOfBigText")) {
    std::printf("a key typed at the end of it: %.2f ms (one frame: 16 ms)\n",
                t["BM_KeyAtEndOfBigText"] / 1000.0);
    check(t["BM_KeyAtEndOfBigText"] < 16000, "a key takes more than a frame");
  }

  if (t.count("BM_KeyAndRepaint/high:0") && t.count("BM_KeyAndRepaint/high:1")) {
    std::printf("a key and its paint: %.2f ms, on lines full of 0x80-0x9F: %.2f ms\n",
                t["BM_KeyAndRepaint/high:0"] / 1000.0, t["BM_KeyAndRepaint/high:1"] / 1000.0);
    check(t["BM_KeyAndRepaint/high:1"] < 16000, "a key with its paint takes more than a frame");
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
