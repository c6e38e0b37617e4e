// JPEG reader for the memblock converter: libjpeg over a byte span, decoded
// to 8-bit RGB. Any warning that means pixels were lost or invented (the
// premature end libjpeg would pad with grey, corrupt entropy data) fails the
// decode like an error does.
// clang-format off
// jpeglib.h wants FILE and size_t declared first; jerror.h wants the
// configuration jpeglib.h brings, which decides some message codes.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "tools/image.h"

namespace zorbic {
namespace {

// The rows handed to the sink at once: about this many bytes, and no more
// rows than this.
constexpr std::size_t kBatchBytes = 128 * 1024;
constexpr std::size_t kMaxBatchRows = 16;

// A real progressive file has about ten scans; a crafted one could have
// millions of tiny ones, each re-walking the coefficient buffers.
constexpr int kMaxScans = 1000;

enum class JpegFailure { kNone, kTruncated, kCorrupt, kUnsupported, kTooLarge, kTooManyScans };

// Everything the libjpeg hooks touch, reached through client_data. Plain
// data only: a longjmp out of libjpeg skips no destructor.
struct JpegState {
  jpeg_error_mgr error_manager;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  JpegFailure failure = JpegFailure::kNone;
  char message[JMSG_LENGTH_MAX] = {};
};

JpegState* StateOf(j_common_ptr cinfo) { return static_cast<JpegState*>(cinfo->client_data); }

[[noreturn]] void Fail(j_common_ptr cinfo, JpegFailure failure) {
  JpegState* state = StateOf(cinfo);
  state->failure = failure;
  (*cinfo->err->format_message)(cinfo, state->message);
  std::longjmp(state->jump, 1);
}

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  switch (cinfo->err->msg_code) {
    case JERR_BAD_PRECISION:
    case JERR_SOF_UNSUPPORTED:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_NOTIMPL:
    case JERR_ARITH_NOTIMPL:
      Fail(cinfo, JpegFailure::kUnsupported);
    case JERR_IMAGE_TOO_BIG:
      Fail(cinfo, JpegFailure::kTooLarge);
    case JERR_INPUT_EOF:
      Fail(cinfo, JpegFailure::kTruncated);
    default:
      Fail(cinfo, JpegFailure::kCorrupt);
  }
}

// Warnings (msg_level -1) that lose data end the decode at once, so a cut
// file is not padded out row by row first. The rest are about markers we do
// not need (JFIF versions, thumbnails, ICC, Adobe transform codes), a
// sequential file's odd SOS fields, or stray bytes before a marker, which
// many writers leave and which cost no pixel.
void OnJpegMessage(j_common_ptr cinfo, int msg_level) {
  if (msg_level >= 0) return;  // trace output
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
      Fail(cinfo, JpegFailure::kTruncated);
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
      Fail(cinfo, JpegFailure::kCorrupt);
    default:
      ++cinfo->err->num_warnings;
      break;
  }
}

void IgnoreOutput(j_common_ptr) {}

void CheckScanCount(j_common_ptr cinfo) {
  auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (dinfo->input_scan_number > kMaxScans) {
    JpegState* state = StateOf(cinfo);
    state->failure = JpegFailure::kTooManyScans;
    std::longjmp(state->jump, 1);
  }
}

std::uint8_t InkToLight(unsigned ink, unsigned black) {
  return static_cast<std::uint8_t>((ink * black + 127) / 255);
}

// One row of CMYK as RGB. Adobe's writers store CMYK inverted (0 = full
// ink), which libjpeg hands over untouched; without their marker the
// values are plain ink.
void InkToRgb(const JSAMPLE* ink, std::size_t width, bool inverted, JSAMPLE* rgb) {
  for (std::size_t x = 0; x < width; ++x) {
    unsigned c = ink[4 * x], m = ink[4 * x + 1], y = ink[4 * x + 2], k = ink[4 * x + 3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    rgb[3 * x] = InkToLight(c, k);
    rgb[3 * x + 1] = InkToLight(m, k);
    rgb[3 * x + 2] = InkToLight(y, k);
  }
}

// The part that runs under setjmp: no object with a destructor lives in this
// frame. Returns false after a libjpeg error or a failing warning (reason in
// `state`), or a refused size or kind (reason already in `error`).
bool RunJpegDecode(j_decompress_ptr cinfo, JpegState* state, std::string_view bytes,
                   const ReadOptions& options, PixelSink* sink, std::string* error) {
  if (setjmp(state->jump)) return false;

  jpeg_create_decompress(cinfo);
  cinfo->progress = &state->progress;
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(cinfo, TRUE);

  bool cmyk = false;
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo->out_color_space = JCS_RGB;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      // libjpeg turns YCCK into CMYK but neither into RGB; we do that below.
      cinfo->out_color_space = JCS_CMYK;
      cmyk = true;
      break;
    default:
      *error =
          "unsupported: JPEG with " + std::to_string(cinfo->num_components) + " colour components";
      return false;
  }
  if (!BeginImage(cinfo->image_width, cinfo->image_height, PixelOrder{}, options, sink, error)) {
    return false;
  }

  jpeg_start_decompress(cinfo);
  const std::size_t width = cinfo->image_width;
  if (cinfo->output_width != width || cinfo->output_height != cinfo->image_height ||
      cinfo->output_components != (cmyk ? 4 : 3)) {
    *error = "unsupported: JPEG libjpeg cannot decode at full size";
    return false;
  }
  // Rows go to the sink a few at a time, from one block: reading a row the
  // library has only just written costs the sink several times what reading
  // one it wrote a few rows before does. Freed with the decompressor,
  // longjmp or not.
  const auto common = reinterpret_cast<j_common_ptr>(cinfo);
  const std::size_t row_bytes = 3 * width;
  const std::size_t batch = std::clamp<std::size_t>(kBatchBytes / row_bytes, 1, kMaxBatchRows);
  auto* pixels =
      static_cast<JSAMPLE*>((*cinfo->mem->alloc_large)(common, JPOOL_IMAGE, batch * row_bytes));
  JSAMPROW rows[kMaxBatchRows];
  for (std::size_t i = 0; i < batch; ++i) rows[i] = pixels + i * row_bytes;
  JSAMPROW ink_row = cmyk ? (*cinfo->mem->alloc_sarray)(common, JPOOL_IMAGE,
                                                        static_cast<JDIMENSION>(4 * width), 1)[0]
                          : nullptr;
  while (cinfo->output_scanline < cinfo->output_height) {
    std::size_t filled = 0;
    while (filled < batch && cinfo->output_scanline < cinfo->output_height) {
      // CMYK rows come one at a time into the ink row, to be turned into RGB.
      JSAMPROW* into = cmyk ? &ink_row : &rows[filled];
      const auto room = static_cast<JDIMENSION>(cmyk ? 1 : batch - filled);
      const JDIMENSION got = jpeg_read_scanlines(cinfo, into, room);
      if (got == 0) {
        *error = "truncated";  // only a suspending source returns no row
        return false;
      }
      if (cmyk) InkToRgb(ink_row, width, cinfo->saw_Adobe_marker, rows[filled]);
      filled += got;
    }
    if (!sink->Put(pixels, width * filled, error)) return false;
  }
  // Reads on to EOI, so a file cut after the last scan still fails.
  jpeg_finish_decompress(cinfo);
  return true;
}

std::string StripLibraryPrefix(std::string_view message) {
  constexpr std::string_view kPrefix = "Corrupt JPEG data: ";
  if (message.substr(0, kPrefix.size()) == kPrefix) message.remove_prefix(kPrefix.size());
  return std::string(message);
}

}  // namespace

bool ReadJpeg(std::string_view bytes, const ReadOptions& options, PixelSink* sink,
              std::string* error) {
  if (bytes.empty()) {
    *error = "empty file";
    return false;
  }
  if (static_cast<unsigned char>(bytes[0]) != 0xFF ||
      (bytes.size() > 1 && static_cast<unsigned char>(bytes[1]) != 0xD8)) {
    *error = "not a JPEG file";
    return false;
  }
  // libjpeg counts the bytes in an unsigned long, 32 bits on Windows: a
  // larger file would be read as its first bytes only.
  if (bytes.size() > std::numeric_limits<unsigned long>::max()) {
    *error = "too large: " + std::to_string(bytes.size()) + " bytes";
    return false;
  }

  JpegState state;
  // Zeroed so that destroying it is safe even if creating it failed.
  jpeg_decompress_struct cinfo{};
  cinfo.client_data = &state;  // kept by jpeg_create_decompress
  cinfo.err = jpeg_std_error(&state.error_manager);
  state.error_manager.error_exit = OnJpegError;
  state.error_manager.emit_message = OnJpegMessage;
  state.error_manager.output_message = IgnoreOutput;
  state.progress.progress_monitor = CheckScanCount;

  error->clear();
  const bool ok = RunJpegDecode(&cinfo, &state, bytes, options, sink, error);
  if (!ok && error->empty()) {
    switch (state.failure) {
      case JpegFailure::kTruncated:
        *error = "truncated";
        break;
      case JpegFailure::kTooLarge:
        *error = "too large: " + std::to_string(cinfo.image_width) + " x " +
                 std::to_string(cinfo.image_height) + " pixels";
        break;
      case JpegFailure::kTooManyScans:
        *error = "unsupported: more than " + std::to_string(kMaxScans) + " scans";
        break;
      case JpegFailure::kUnsupported:
        *error = std::string("unsupported: ") + state.message;
        break;
      case JpegFailure::kCorrupt:
      case JpegFailure::kNone:
        *error = "corrupt data: " + StripLibraryPrefix(state.message);
        break;
    }
  }
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

}  // namespace zorbic
