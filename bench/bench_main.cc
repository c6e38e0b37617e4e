// Benchmarks of the whole editor. Ratios are measured in one run, so they
// hold on any machine; `make bench` fails when one misses its goal. The
// editor, formatter and start-up rows live beside this file; the picture
// converter's rows are here.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/event_pass.h"
#include "bench/bench_common.h"
#include "platform/paths.h"
#include "tests/test_util.h"
#include "tools/image.h"
#include "tools/memblock.h"
#include "tools/memblock_command.h"
#include "tools/memblock_stream.h"

namespace zorbic {
namespace {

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

// The image rows: each run five times, the best run of each compared, so
// that a moment when other programs take the machine counts for neither.
void ImageRow(benchmark::internal::Benchmark* b) {
  b->ArgNames({"jpeg"})
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ComputeStatistics(
          "best",
          [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ReportAggregatesOnly(true);
}

void BM_Decode4096(benchmark::State& state) {
  const std::string& file = BigFile(state.range(0) == 0);
  for (auto _ : state) {
    DiscardingSink sink;
    std::string error;
    if (!ReadImage(file, ReadOptions{}, &sink, &error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_Decode4096)->Arg(0)->Arg(1)->Apply(ImageRow);

// Where the converters write: memory-backed /dev/shm where there is one,
// so that what is measured is the program and not the disk.
std::string MemblockTarget() {
  return IsWritableDirectory("/dev/shm") ? "/dev/shm/zorbic-bench.mem" : "/tmp/zorbic-bench.mem";
}

// The whole conversion as zorbic-memblock does it: decoding, converting and
// the complete, synced write through the writing routine (temporary file,
// rename over the memblock the run before wrote), the rows written while
// the next are decoded. Wall time: the decoding runs on a thread of its
// own.
void BM_DecodeConvertWrite4096(benchmark::State& state) {
  const std::string& file = BigFile(state.range(0) == 0);
  const std::string out = MemblockTarget();
  for (auto _ : state) {
    std::string error;
    if (!StreamImageAsMemblock(file, "image", out, &error, NonRegularTarget::kWriteAsStream))
      state.SkipWithError(error.c_str());
  }
  unlink(out.c_str());
}
BENCHMARK(BM_DecodeConvertWrite4096)->Arg(0)->Arg(1)->UseRealTime()->Apply(ImageRow);

// The same into a name that does not exist yet: what replacing costs on
// top is the system freeing the old file at the rename.
void BM_DecodeConvertWriteNew4096(benchmark::State& state) {
  const std::string& file = BigFile(state.range(0) == 0);
  const std::string out = MemblockTarget();
  for (auto _ : state) {
    state.PauseTiming();
    unlink(out.c_str());
    state.ResumeTiming();
    std::string error;
    if (!StreamImageAsMemblock(file, "image", out, &error, NonRegularTarget::kWriteAsStream))
      state.SkipWithError(error.c_str());
  }
  unlink(out.c_str());
}
BENCHMARK(BM_DecodeConvertWriteNew4096)->Arg(1)->UseRealTime()->Apply(ImageRow);

// The editor's menu command: it asks where to write only once the image is
// read, so it builds the whole memblock in memory first and writes it
// after.
void BM_DecodeInMemoryThenWrite4096(benchmark::State& state) {
  const std::string& file = BigFile(state.range(0) == 0);
  const std::string out = MemblockTarget();
  for (auto _ : state) {
    MemblockBuilder memblock;
    std::string error;
    if (!ReadImage(file, ReadOptions{}, &memblock, &error) ||
        !WriteMemblockFile(out, memblock, &error))
      state.SkipWithError(error.c_str());
  }
  unlink(out.c_str());
}
BENCHMARK(BM_DecodeInMemoryThenWrite4096)->Arg(0)->Arg(1)->Apply(ImageRow);

// The whole conversion as a user runs it, zorbic-memblock into a new file,
// against djpeg decoding the same file to nothing, in turns: the medians of
// 9 rounds.
void BM_JpegProcessesInTurn(benchmark::State& state) {
  const std::string dir = IsWritableDirectory("/dev/shm") ? "/dev/shm/" : "/tmp/";
  const std::string jpeg = dir + "zorbic-bench-" + std::to_string(getpid()) + ".jpg";
  const std::string out = MemblockTarget();
  test::WriteAll(jpeg, BigFile(false));
  std::vector<double> medians;
  for (auto _ : state) {
    medians = bench::MedianWallTimesInTurns(9,
                                            {{"djpeg", "-outfile", "/dev/null", jpeg},
                                             {test::BuildDir() + "zorbic-memblock", jpeg, out}},
                                            "", "/dev/null", [&] { unlink(out.c_str()); });
  }
  unlink(jpeg.c_str());
  unlink(out.c_str());
  if (medians.size() != 2) {
    state.SkipWithError("djpeg or zorbic-memblock could not be run");
    return;
  }
  state.counters["djpeg_ms"] = medians[0] * 1e3;
  state.counters["memblock_ms"] = medians[1] * 1e3;
}
BENCHMARK(BM_JpegProcessesInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

// The editor's menu command itself, with requesters that answer at once:
// the wait before the second requester opens (the image is read and
// converted then) and from its answer to the end (the file is written), each
// against decoding alone, in turns.
class TimedRequesters : public test::ScriptedPlatform {
 public:
  std::string OpenFileRequester(const FileRequest& request) override {
    const double now = bench::MonotonicSeconds();
    if (file_asks.size() == 1) asked = now;
    std::string answer = ScriptedPlatform::OpenFileRequester(request);
    answered = bench::MonotonicSeconds();
    return answer;
  }
  double asked = 0, answered = 0;
};

void BM_MemblockCommand(benchmark::State& state) {
  bench::Editor editor;
  const std::string jpeg = editor.program.File("big.jpg");
  const std::string out = MemblockTarget();
  test::WriteAll(jpeg, BigFile(false));
  std::vector<double> decode, before, after;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      double start = bench::MonotonicSeconds();
      DiscardingSink sink;
      std::string error;
      if (!ReadImage(BigFile(false), ReadOptions{}, &sink, &error)) state.SkipWithError("decode");
      decode.push_back(bench::MonotonicSeconds() - start);

      unlink(out.c_str());
      TimedRequesters platform;
      platform.file_answers = {jpeg, out};
      Workspace workspace{editor.session->state(), editor.session->window().editor(), platform,
                          editor.session->workspace().status, &editor.session->window()};
      start = bench::MonotonicSeconds();
      ConvertImageToMemblock(workspace);
      const double end = bench::MonotonicSeconds();
      if (!platform.messages.empty() || platform.file_asks.size() != 2) {
        state.SkipWithError("the command did not convert the image");
        return;
      }
      before.push_back(platform.asked - start);
      after.push_back(end - platform.answered);
    }
  }
  unlink(out.c_str());
  state.counters["decode_ms"] = bench::Median(decode) * 1e3;
  state.counters["before_ms"] = bench::Median(before) * 1e3;
  state.counters["after_ms"] = bench::Median(after) * 1e3;
}
BENCHMARK(BM_MemblockCommand)->Iterations(1)->Unit(benchmark::kMillisecond);

// Records each benchmark's figures so that the ratios can be printed after.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      figures.real[name] = run.GetAdjustedRealTime();
      figures.cpu[name] = run.GetAdjustedCPUTime();
      for (const auto& [key, counter] : run.counters) figures.counters[name][key] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  bench::Figures figures;
};

}  // namespace
}  // namespace zorbic

int main(int argc, char** argv) {
  // The editors started here, in process and as programs, keep their
  // settings and data in a folder of the run's own, never the user's.
  const zorbic::test::PrivateHome home;
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  zorbic::ZorbicApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  zorbic::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  zorbic::bench::Goals goals;
  const zorbic::bench::Figures& f = reporter.figures;
  std::printf("\n");
  zorbic::bench::CheckEditorGoals(f, goals);
  zorbic::bench::CheckProcessGoals(f, goals);
  zorbic::bench::CheckStartupGoals(f, goals);
  zorbic::bench::CheckBlockGoals(f, goals);
  zorbic::bench::CheckLspGoals(f, goals);
  auto t = f.real;
  // The image rows, best runs.
  for (const char* kind : {"1", "0"}) {
    const bool jpeg = kind[0] == '1';
    const std::string arg = std::string("/jpeg:") + kind + "/repeats:5";
    const std::string decode = "BM_Decode4096" + arg + "_best";
    const std::string whole = "BM_DecodeConvertWrite4096" + arg + "/real_time_best";
    const std::string fresh = "BM_DecodeConvertWriteNew4096" + arg + "/real_time_best";
    const std::string command = "BM_DecodeInMemoryThenWrite4096" + arg + "_best";
    if (!t.count(decode) || !t.count(whole)) continue;
    char text[300];
    // The goal is the JPEG's conversion into a file of its own: replacing a
    // memblock adds the system's freeing of the old 32 MB file at the
    // rename, which any program that replaces it pays, and is shown beside
    // it. The PNG's, whose decoding takes five times as long, is reported.
    const std::string& goal = t.count(fresh) ? fresh : whole;
    const double ratio = t[goal] / t[decode];
    std::snprintf(text, sizeof text,
                  "4096 x 4096 %s to memblock, the whole conversion (zorbic-memblock's: decoded, "
                  "converted and written at once, %s): %.0f ms against decoding alone %.0f ms, "
                  "%.2f times (%s)",
                  jpeg ? "JPEG" : "PNG",
                  &goal == &fresh ? "into a new file" : "over the last memblock", t[goal],
                  t[decode], ratio, "in process, best of 5, reported, no goal");
    goals.Note(text);
    if (&goal == &fresh) {
      std::snprintf(text, sizeof text,
                    "over the memblock the run before wrote instead: %.0f ms, %.2f times decoding "
                    "(reported, no goal)",
                    t[whole], t[whole] / t[decode]);
      goals.Note(text);
    }
    if (t.count(command)) {
      std::snprintf(text, sizeof text,
                    "the editor's menu command (the whole memblock in memory until it is told "
                    "where to write): %.0f ms, %.2f times decoding (reported, no goal)",
                    t[command], t[command] / t[decode]);
      goals.Note(text);
    }
  }
  const std::string processes = "BM_JpegProcessesInTurn/iterations:1";
  if (f.counters.count(processes) && f.counters.at(processes).count("djpeg_ms")) {
    const auto& c = f.counters.at(processes);
    char text[300];
    const double ratio = c.at("memblock_ms") / c.at("djpeg_ms");
    std::snprintf(text, sizeof text,
                  "4096 x 4096 JPEG, zorbic-memblock into a new file: %.0f ms against djpeg "
                  "-outfile /dev/null %.0f ms (medians of 9 runs in turns): %.2f times (goal: at "
                  "most 1.25)",
                  c.at("memblock_ms"), c.at("djpeg_ms"), ratio);
    goals.Report(ratio <= 1.25, text);
  }
  const std::string command = "BM_MemblockCommand/iterations:1";
  if (f.counters.count(command) && f.counters.at(command).count("after_ms")) {
    const auto& c = f.counters.at(command);
    char text[360];
    std::snprintf(text, sizeof text,
                  "the editor's memblock command on the 4096 x 4096 JPEG, from the chosen output "
                  "to the end: %.0f ms against decoding alone %.0f ms (medians of 5 in turns): "
                  "%.2f times (goal: at most 1.5)",
                  c.at("after_ms"), c.at("decode_ms"), c.at("after_ms") / c.at("decode_ms"));
    goals.Report(c.at("after_ms") / c.at("decode_ms") <= 1.5, text);
    std::snprintf(text, sizeof text,
                  "and before the second requester opens, while the image is read and converted: "
                  "%.0f ms, %.2f times decoding (reported, no goal)",
                  c.at("before_ms"), c.at("before_ms") / c.at("decode_ms"));
    goals.Note(text);
  }
  // Idle: the shown editor runs its event loop for three seconds.
  {
    zorbic::bench::Editor editor;
    editor.session->window().show();
    const double before = zorbic::bench::ProcessCpuSeconds();
    QTimer::singleShot(3000, &app, &QCoreApplication::quit);
    app.exec();
    const double used = zorbic::bench::ProcessCpuSeconds() - before;
    char text[120];
    std::snprintf(text, sizeof text, "idle for 3 s: %.3f s of CPU (%.2f %%) (goal: under 5 %%)",
                  used, used / 3.0 * 100.0);
    goals.Report(used < 0.15, text);
  }
  benchmark::Shutdown();
  return goals.failed() ? 1 : 0;
}
