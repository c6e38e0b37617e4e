#include "tools/memblock_stream.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/image.h"
#include "tools/memblock.h"

namespace zorbic {
namespace {

// Bytes a chunk holds: small enough to stay in the caches between the two
// threads, large enough that handing one over costs nothing next to
// filling it. Even, as words are.
constexpr std::size_t kChunkBytes = std::size_t{1} << 18;
// How far the decoder may run ahead of the write: far enough that a writer
// the system lets wait a moment does not hold the decoder up.
constexpr std::size_t kChunkCount = 16;
// The writer, faster than the decoder, waits between chunks; it is woken
// for a few at a time, as each waking costs the decoder a system call.
constexpr std::size_t kChunksPerWaking = 4;

// The memblock's bytes on their way from the decoding thread to the writing
// one. The chunks are a fixed few that go round, so that their memory is
// touched once however large the image.
class ChunkPipe {
 public:
  ChunkPipe() : storage_(new std::uint8_t[kChunkBytes * kChunkCount]) {
    for (std::size_t i = 0; i < kChunkCount; ++i) free_.push_back(storage_.get() + i * kChunkBytes);
  }

  // The decoder's side.
  // The image's size is accepted: the write may begin.
  void Start() {
    std::lock_guard lock(mutex_);
    started_ = true;
    changed_.notify_all();
  }
  // A chunk to fill; null once the writer has gone.
  std::uint8_t* TakeFree() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !free_.empty() || writer_gone_; });
    if (writer_gone_) return nullptr;
    std::uint8_t* chunk = free_.back();
    free_.pop_back();
    return chunk;
  }
  // The next bytes of the file: the first `size` of a chunk, which comes
  // back once written, or bytes of the decoder's own, kept until the end.
  void Hand(std::uint8_t* chunk, std::size_t size) {
    Hand({std::string_view(reinterpret_cast<const char*>(chunk), size), chunk});
  }
  void Hand(std::string_view bytes) { Hand({bytes, nullptr}); }
  // No more bytes: they were the whole file when `complete`, else the
  // decode failed.
  void End(bool complete) {
    std::lock_guard lock(mutex_);
    ended_ = true;
    complete_ = complete;
    changed_.notify_all();
  }

  // The writer's side.
  // Waits until the write may begin or the decoder has ended without that.
  bool WaitForStart() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return started_ || ended_; });
    return started_;
  }
  // The writing routine's next piece (FilePieces).
  bool Next(std::string_view* piece) {
    std::unique_lock lock(mutex_);
    // The routine is done with the piece it had before.
    if (in_writing_ != nullptr) {
      free_.push_back(in_writing_);
      in_writing_ = nullptr;
      changed_.notify_all();
    }
    if (ready_.empty()) {
      writer_waiting_ = true;
      changed_.wait(lock, [&] { return ready_.size() >= kChunksPerWaking || ended_; });
      writer_waiting_ = false;
    }
    if (ended_ && !complete_) return false;
    if (ready_.empty()) {
      *piece = std::string_view();
      return true;
    }
    *piece = ready_.front().bytes;
    in_writing_ = ready_.front().chunk;
    ready_.pop_front();
    return true;
  }
  // The routine has returned: nothing more is written.
  void WriterGone() {
    std::lock_guard lock(mutex_);
    writer_gone_ = true;
    changed_.notify_all();
  }

 private:
  struct Piece {
    std::string_view bytes;
    std::uint8_t* chunk;  // null for bytes that are not a chunk
  };
  void Hand(Piece piece) {
    std::lock_guard lock(mutex_);
    ready_.push_back(piece);
    if (writer_waiting_ && ready_.size() >= kChunksPerWaking) changed_.notify_all();
  }

  std::unique_ptr<std::uint8_t[]> storage_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint8_t*> free_;
  std::deque<Piece> ready_;
  std::uint8_t* in_writing_ = nullptr;
  bool started_ = false, ended_ = false, complete_ = false, writer_gone_ = false;
  bool writer_waiting_ = false;
};

// Turns the reader's pixels into the memblock's bytes a chunk at a time.
// Pixels that come in another order than the file's are collected in a
// whole memblock instead, handed on once the last one is in.
class ChunkSink : public PixelSink {
 public:
  explicit ChunkSink(ChunkPipe* pipe) : pipe_(pipe) {}

  bool Begin(std::uint32_t width, std::uint32_t height, PixelOrder order,
             std::string* error) override {
    whole_ = order.bottom_up || order.right_to_left;
    if (whole_) {
      if (!memblock_.Begin(width, height, order, error)) return false;
    } else {
      pixels_ = std::uint64_t{width} * height;
      chunk_ = pipe_->TakeFree();
      if (chunk_ != nullptr) PutMemblockHeader(width, height, chunk_);
      used_ = kMemblockHeaderSize;
    }
    began_ = true;
    pipe_->Start();
    return true;
  }

  bool Put(const std::uint8_t* rgb, std::size_t count, std::string* error) override {
    if (whole_) return memblock_.Put(rgb, count, error) && HandWholeOnceComplete();
    if (!CountIn(count, error)) return false;
    while (count > 0 && Room()) {
      const std::size_t n = std::min(count, (kChunkBytes - used_) / 2);
      PutMemblockWords(rgb, n, chunk_ + used_);
      used_ += 2 * n;
      rgb += 3 * n;
      count -= n;
    }
    HandLastChunk();
    return true;
  }

  bool Fill(RgbPixel colour, std::uint64_t count, std::string* error) override {
    if (whole_) return memblock_.Fill(colour, count, error) && HandWholeOnceComplete();
    if (!CountIn(count, error)) return false;
    const std::uint8_t rgb[3] = {colour.r, colour.g, colour.b};
    std::uint8_t word[2];
    PutMemblockWords(rgb, 1, word);
    while (count > 0 && Room()) {
      const auto n =
          static_cast<std::size_t>(std::min<std::uint64_t>(count, (kChunkBytes - used_) / 2));
      std::uint8_t* out = chunk_ + used_;
      for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = word[0];
        out[2 * i + 1] = word[1];
      }
      used_ += 2 * n;
      count -= n;
    }
    HandLastChunk();
    return true;
  }

  // Every pixel the size asks for has arrived.
  bool complete() const { return began_ && (whole_ ? memblock_.complete() : received_ == pixels_); }

 private:
  // As a PixelStore does: no more pixels than the image holds.
  bool CountIn(std::uint64_t count, std::string* error) {
    if (!began_ || count > pixels_ - received_) {
      *error = "corrupt data: more pixels than the image holds";
      return false;
    }
    received_ += count;
    return true;
  }
  // A chunk with room, a full one handed on first; false once the writer
  // has gone, when the rest is only decoded (to tell whether it is sound).
  bool Room() {
    if (chunk_ != nullptr && used_ == kChunkBytes) {
      pipe_->Hand(chunk_, used_);
      chunk_ = pipe_->TakeFree();
      used_ = 0;
    }
    return chunk_ != nullptr;
  }
  void HandLastChunk() {
    if (received_ < pixels_ || chunk_ == nullptr) return;
    pipe_->Hand(chunk_, used_);
    chunk_ = nullptr;
  }
  bool HandWholeOnceComplete() {
    if (memblock_.complete() && !whole_handed_) {
      pipe_->Hand(memblock_.bytes());
      whole_handed_ = true;
    }
    return true;
  }

  ChunkPipe* pipe_;
  bool began_ = false, whole_ = false, whole_handed_ = false;
  std::uint64_t pixels_ = 0, received_ = 0;
  std::uint8_t* chunk_ = nullptr;
  std::size_t used_ = 0;
  MemblockBuilder memblock_;
};

// Without a second thread: the whole memblock first, then the write.
bool ConvertWhole(std::string_view bytes, const std::string& image_name, const std::string& path,
                  std::string* error, NonRegularTarget non_regular) {
  MemblockBuilder memblock;
  std::string reason;
  if (!DecodeImageAsMemblock(bytes, &memblock, &reason)) {
    *error = image_name + ": " + reason;
    return false;
  }
  return WriteMemblockFile(path, memblock, error, non_regular);
}

}  // namespace

bool StreamImageAsMemblock(std::string_view bytes, const std::string& image_name,
                           const std::string& path, std::string* error,
                           NonRegularTarget non_regular) {
  ChunkPipe pipe;
  ChunkSink sink(&pipe);
  bool decoded = false;
  std::string image_error;
  std::thread decoder;
  try {
    decoder = std::thread([&] {
      KeepTerminationSignalsFromThisThread();
      try {
        decoded = ReadImage(bytes, ReadOptions{}, &sink, &image_error);
        if (decoded && !sink.complete()) {
          decoded = false;
          image_error = "truncated";  // a reader that stops early without saying so
        }
      } catch (const std::bad_alloc&) {
        decoded = false;
        image_error = "out of memory";
      }
      pipe.End(decoded);
    });
  } catch (const std::system_error&) {
    return ConvertWhole(bytes, image_name, path, error, non_regular);
  }
  // However this ends, the decoder is told and waited for.
  struct Joiner {
    ChunkPipe& pipe;
    std::thread& decoder;
    ~Joiner() {
      pipe.WriterGone();
      if (decoder.joinable()) decoder.join();
    }
  } joiner{pipe, decoder};

  // An image refused for its header or size is refused before any write.
  std::string write_error;
  const bool written =
      pipe.WaitForStart() && WriteFileInPieces(
                                 path, [&](std::string_view* piece) { return pipe.Next(piece); },
                                 &write_error, non_regular, Pieces::kMayGiveUp);
  pipe.WriterGone();
  decoder.join();
  if (!decoded) {
    *error = image_name + ": " + image_error;
    return false;
  }
  if (!written) {
    *error = path + ": " + write_error;
    return false;
  }
  return true;
}

bool ConvertImageFileToMemblock(const std::string& image_path, const std::string& path,
                                std::string* error, NonRegularTarget non_regular) {
  std::string bytes;
  return ReadImageFile(image_path, &bytes, error) &&
         StreamImageAsMemblock(bytes, image_path, path, error, non_regular);
}

}  // namespace zorbic
