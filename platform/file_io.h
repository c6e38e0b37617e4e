// Reading and writing whole files as bytes. Every write of a user's file
// goes to a temporary file in the target's folder that is then renamed over
// the target, so a failure half-way leaves the old file whole.
#ifndef ZORBIC_PLATFORM_FILE_IO_H_
#define ZORBIC_PLATFORM_FILE_IO_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zorbic {

enum class ReadStatus { kOk, kMissing, kError };

// Reads the whole file. kMissing when no such name exists; kError for a
// folder, no permission, a vanished file or a file above `max_bytes`;
// `error` then holds the system's reason.
ReadStatus ReadFileBytes(const std::string& path, std::string* bytes, std::string* error,
                         std::uint64_t max_bytes = UINT64_MAX);

// Replaces the file at `path` by `bytes` through a temporary file and a
// rename. The new file keeps the old one's permissions; when `path` is a
// symbolic link, the link stays and its target is rewritten. On failure the
// old file is untouched, the temporary file removed, and `error` holds the
// system's reason.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error);

// The same, for contents made piece by piece (so that a large file never
// needs to be in memory whole): `next_piece` sets the next piece, empty at
// the end, and returns false to give up.
using FilePieces = std::function<bool(std::string_view* piece)>;
bool WriteFileAtomicInPieces(const std::string& path, const FilePieces& next_piece,
                             std::string* error);

// Writes `bytes` at `offset` of an existing file, in place (no truncation).
bool WriteFileRange(const std::string& path, std::uint64_t offset, const std::string& bytes,
                    std::string* error);
// Reads up to `count` bytes at `offset`; fewer when the file ends first.
bool ReadFileRange(const std::string& path, std::uint64_t offset, std::uint64_t count,
                   std::string* bytes, std::string* error);

// Standard input and output carry bytes as they are: no line end is
// changed and no byte ends the input early (Windows opens them as text).
void UseBinaryStandardStreams();

// The bytes up to the first CR, LF or NUL, or to the end.
std::string FirstLineOf(std::string_view bytes);

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_FILE_IO_H_
