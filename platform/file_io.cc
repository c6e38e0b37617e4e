// The parts of file_io.h that need no system call; the rest lives in
// file_io_posix.cc or file_io_win.cc, whichever the build picks.
#include "platform/file_io.h"

namespace zorbic {

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error) {
  bool given = false;
  return WriteFileAtomicInPieces(
      path,
      [&](std::string_view* piece) {
        *piece = given ? std::string_view() : std::string_view(bytes);
        given = true;
        return true;
      },
      error);
}

std::string FirstLineOf(std::string_view bytes) {
  const size_t end = bytes.find_first_of(std::string_view("\r\n\0", 3));
  return std::string(bytes.substr(0, end == std::string_view::npos ? bytes.size() : end));
}

}  // namespace zorbic
