// The parts of file access that are the same on every system.
#include "platform/file_io.h"

#include <new>

#include "platform/file_pieces.h"

namespace zorbic {

bool WriteFileBytes(const std::string& path, std::string_view bytes, std::string* error,
                    NonRegularTarget non_regular) {
  return WriteFileInPieces(path, OnePiece(bytes), error, non_regular);
}

FilePieces OnePiece(std::string_view bytes) {
  // Only the view is captured, so the bytes must outlive the returned function; `given` makes its
  // second call yield the empty piece that ends the contents.
  return [bytes, given = false](std::string_view* piece) mutable {
    *piece = given ? std::string_view() : bytes;
    given = true;
    return true;
  };
}

// Appends to `all`, where pieces gathered before a failure stay.
Gathered GatherPieces(const FilePieces& next_piece, std::string* all) {
  try {
    for (std::string_view piece;;) {
      if (!next_piece(&piece)) return Gathered::kGaveUp;
      if (piece.empty()) return Gathered::kAll;
      all->append(piece);
    }
  } catch (const std::bad_alloc&) {
    return Gathered::kNoMemory;
  }
}

std::string FirstLineOf(std::string_view bytes) {
  // The length 3 keeps the NUL in the set, which a plain C string would drop; "ab\r\ncd" gives
  // "ab".
  const size_t end = bytes.find_first_of(std::string_view("\r\n\0", 3));
  return std::string(bytes.substr(0, end == std::string_view::npos ? bytes.size() : end));
}

WriteFaults& WriteFaultsForTesting() {
  static WriteFaults faults;
  return faults;
}

}  // namespace zorbic
