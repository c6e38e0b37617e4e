// The parts of file access that are the same on every system.
#include "platform/file_io.h"

namespace zorbic {

bool WriteFileBytes(const std::string& path, std::string_view bytes, std::string* error,
                    NonRegularTarget non_regular) {
  bool given = false;
  return WriteFileInPieces(
      path,
      [&](std::string_view* piece) {
        *piece = given ? std::string_view() : bytes;
        given = true;
        return true;
      },
      error, non_regular);
}

std::string FirstLineOf(std::string_view bytes) {
  const size_t end = bytes.find_first_of(std::string_view("\r\n\0", 3));
  return std::string(bytes.substr(0, end == std::string_view::npos ? bytes.size() : end));
}

WriteFaults& WriteFaultsForTesting() {
  static WriteFaults faults;
  return faults;
}

}  // namespace zorbic
