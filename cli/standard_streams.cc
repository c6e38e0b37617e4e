/*
 * Reads stdin to its end in blocks, appending to the caller's string, and writes a string out in
 * one call.
 */
#include "cli/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_io.h"

namespace zorbic {

bool ReadStandardInput(std::string* bytes, std::string* error, std::uint64_t max_bytes) {
  UseBinaryStandardStreams();
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    // Compared by subtraction, since a sum could overflow near UINT64_MAX; *bytes must not start
    // out longer than max_bytes.
    if (n > max_bytes - bytes->size()) {
      *error = "input is larger than " + std::to_string(max_bytes) + " bytes";
      return false;
    }
    bytes->append(buffer, n);
  }
  if (!std::ferror(stdin)) return true;
  *error = std::strerror(errno);
  return false;
}

bool WriteStandardOutput(std::string_view bytes, std::string* error) {
  UseBinaryStandardStreams();
  // The flush brings out write errors that buffering would still hide.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
      std::fflush(stdout) == 0)
    return true;
  *error = std::strerror(errno);
  return false;
}

}  // namespace zorbic
