// Reading and writing whole files as bytes: the one place where the program
// talks to the system about files. Each system has its own implementation
// of this header (file_io_posix.cc and file_write_posix.cc; file_io_win.cc
// and file_write_win.cc); what every implementation promises is written
// here. Platform-neutral helpers live in file_io.cc.
#ifndef ZORBIC_PLATFORM_FILE_IO_H_
#define ZORBIC_PLATFORM_FILE_IO_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zorbic {

enum class ReadStatus { kOk, kMissing, kError };

// Reads the whole file. kMissing when no such name exists; kError for a
// folder, no permission, a vanished file, a device or pipe (which may never
// end) or a file above `max_bytes`; `error` then holds the system's reason.
ReadStatus ReadFileBytes(const std::string& path, std::string* bytes, std::string* error,
                         std::uint64_t max_bytes = UINT64_MAX);

// What tells one state of a file on disk from another: which file the name
// leads to (device and inode; on Windows the volume serial and file index),
// its size and its last modification (nanoseconds; on Windows 100 ns
// units). Another program's change to the file, its removal or its
// replacement by a new file under the name gives another state.
struct FileState {
  bool exists = false;  // false: no such name (the rest is 0)
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_fraction = 0;
  bool operator==(const FileState&) const = default;
};

// ReadFileBytes that also gives the state of the file that was read, taken
// from the open file itself before its first byte is read (so a change
// made meanwhile counts as one); kMissing gives a state that does not
// exist.
ReadStatus ReadFileBytesAndState(const std::string& path, std::string* bytes, FileState* state,
                                 std::string* error, std::uint64_t max_bytes = UINT64_MAX);
// The state of the file a name leads to now (through symbolic links, as
// the writing routine writes their target). kMissing when no such file
// exists; kError when the system cannot say (no permission to look).
ReadStatus StateOfFile(const std::string& path, FileState* state, std::string* error);

// What a write does with a name that is not a regular file: a device, a
// pipe, a socket, or a name of one of the process's own descriptors
// (/dev/stdout, /dev/fd/N).
enum class NonRegularTarget {
  kRefuse,         // fails with kNotRegularFile; nothing is touched
  kWriteAsStream,  // opens it as it is and writes the bytes in order
};

// The reason given when kRefuse meets a name that is not a regular file.
inline constexpr const char* kNotRegularFile =
    "not a regular file (a device, a pipe or a socket), which is never saved onto";
// Appended to the reason when a write failed after it had begun to change
// the file itself (in place, or into a stream).
inline constexpr const char* kMayBeIncomplete = "; it was written in place and may be incomplete";

// Gives the contents piece by piece, so a large file never needs to be in
// memory whole: sets the next piece, empty at the end; false gives up.
using FilePieces = std::function<bool(std::string_view* piece)>;

// Whether the pieces are sure to reach their end, or are made while they
// are written (an image decoded meanwhile) and may give up half-way.
enum class Pieces { kSure, kMayGiveUp };

// The one writing routine. It writes the pieces to `path` and keeps these
// promises (where the system has the notion at all):
// - A file the user may not write is not written: the write fails with the
//   system's reason ("Permission denied") and the file and its folder stay
//   as they were. The superuser, whom the system lets write anything, is
//   held to what the modes say: a file without any write permission, or a
//   folder without any, counts as one the user may not write.
// - An existing file keeps its mode, owner and group, its ACL and its
//   other extended attributes; all its hard links see the new contents; a
//   symbolic link stays a link and its target is written (a dangling link
//   creates its target). Attributes the system keeps about the old
//   contents themselves (file capabilities, integrity hashes) go, as they
//   do when the file is written at all; a security label the system's
//   policy does not let the new file have is the one the system gives it.
//   Any other attribute that cannot be carried over fails the write.
// - A regular file is replaced whole: the contents go to a temporary file
//   beside it that then takes its name, so a failure leaves the old file as
//   it was. The temporary file has no name while it is written (where the
//   file system allows), or else a short one; it is removed on every
//   failure and when a termination signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
//   SIGXFSZ) left at its default action ends the process meanwhile.
// - Where no temporary file can be made beside the target (a folder the
//   user may not write, a file with several hard links, an owner the user
//   cannot give a new file), the file is overwritten in place. The pieces
//   are gathered in memory first and the file system is asked to reserve
//   the whole new length, so that a full disk, a quota or the file-size
//   limit fails the write before the first old byte changes (a file system
//   that cannot reserve is written as it comes). A failure after the file
//   began to change ends its reason with kMayBeIncomplete.
// - A target that is not a regular file is never replaced; see
//   NonRegularTarget. A folder fails with "Is a directory".
// - Pieces that may give up (Pieces::kMayGiveUp) reach a target written in
//   place or as a stream only once the last of them has come, gathered in
//   memory meanwhile: pieces that give up leave every target as it was.
// - True only once the data and the new name are on disk.
// On failure `error` holds the reason, without the path.
bool WriteFileInPieces(const std::string& path, const FilePieces& next_piece, std::string* error,
                       NonRegularTarget non_regular = NonRegularTarget::kRefuse,
                       Pieces pieces = Pieces::kSure);
// The same for contents at hand.
bool WriteFileBytes(const std::string& path, std::string_view bytes, std::string* error,
                    NonRegularTarget non_regular = NonRegularTarget::kRefuse);

// Writes a new file only: fails with the system's "File exists" when
// anything already has the name (a dangling symbolic link included),
// leaving it alone. The file is complete and on disk before it takes the
// name, so no one sees it half written, and gets the mode 0600: copies of
// the user's text are theirs alone.
bool CreateFileBytes(const std::string& path, std::string_view bytes, std::string* error);

// Writes `bytes` at `offset` of an existing file, in place (no truncation):
// the icon patch of a freshly built executable.
bool WriteFileRange(const std::string& path, std::uint64_t offset, const std::string& bytes,
                    std::string* error);
// Reads up to `count` bytes at `offset`; fewer when the file ends first.
bool ReadFileRange(const std::string& path, std::uint64_t offset, std::uint64_t count,
                   std::string* bytes, std::string* error);

// Blocks, in the calling thread only, the termination signals the routine
// watches. A thread that makes pieces while another thread writes them
// calls it first: a signal meanwhile then reaches the writing thread, which
// removes its temporary file before the process ends. Nothing where the
// system has no signals.
void KeepTerminationSignalsFromThisThread();

// Lets a write past the file-size limit (ulimit -f) fail with "File too
// large" like any failed write, instead of ending the process by the
// limit's signal and losing the text. Each program calls it first thing.
// Nothing where the system has no such signal.
void IgnoreFileSizeLimitSignal();

// Removes a file; a name that does not exist is no failure.
bool RemoveFile(const std::string& path, std::string* error);
// Makes the folder and the folders above it that are missing.
bool MakeFolders(const std::string& path, std::string* error);

// Standard input and output carry bytes as they are: no line end is
// changed and no byte ends the input early (Windows opens them as text).
void UseBinaryStandardStreams();

// The bytes up to the first CR, LF or NUL, or to the end.
std::string FirstLineOf(std::string_view bytes);

// Failures a test arranges to see what the writing routine does when the
// system fails it; every implementation honours them. Not for other use.
struct WriteFaults {
  // Not negative: the write that would take the bytes written by one call
  // of the routine past this count writes up to it and then fails (EIO).
  std::int64_t fail_after_bytes = -1;
  // Temporary files get a name from the start, as on file systems that
  // have no unnamed files.
  bool named_temporary_files = false;
};
WriteFaults& WriteFaultsForTesting();

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_FILE_IO_H_
