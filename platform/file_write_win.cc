// The writing routine of file_io.h on Windows: the read-only attribute and
// the rights of the file respected, replacement through a temporary file
// that keeps the old file's attributes and security, writing in place where
// no temporary file can be made or hard links would split, streams for
// devices and pipes, and no temporary file left behind.
#include <io.h>
#include <windows.h>

// After windows.h, whose types it uses.
#include <winioctl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_io.h"
#include "platform/file_pieces.h"
#include "platform/windows_file.h"

namespace zorbic {
namespace {

using windows::Fail;
using windows::Handle;
using windows::kIsDirectory;
using windows::OpenExisting;
using windows::SystemName;

// The largest piece handed to one WriteFile call.
constexpr std::size_t kMaxWrite = 1u << 30;

// The process's own descriptors by the names the other systems give them:
// writing to them means the handle as it is, never a reopening.
bool DescriptorOf(const std::string& path, HANDLE* handle) {
  int fd = -1;
  if (path == "/dev/stdin") fd = 0;
  if (path == "/dev/stdout") fd = 1;
  if (path == "/dev/stderr") fd = 2;
  constexpr const char kFdFolder[] = "/dev/fd/";
  const std::size_t length = sizeof kFdFolder - 1;
  if (fd < 0 && path.size() > length && path.compare(0, length, kFdFolder) == 0) {
    fd = 0;
    for (std::size_t i = length; i < path.size(); ++i) {
      if (path[i] < '0' || path[i] > '9' || fd > 100000) return false;
      fd = fd * 10 + (path[i] - '0');
    }
  }
  if (fd < 0) return false;
  *handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return true;
}

// GatherPieces with the reason as the last error when they do not all come.
bool GatheredAll(const FilePieces& next_piece, std::string* all) {
  const Gathered gathered = GatherPieces(next_piece, all);
  if (gathered == Gathered::kAll) return true;
  SetLastError(gathered == Gathered::kGaveUp ? ERROR_CANCELLED : ERROR_NOT_ENOUGH_MEMORY);
  return false;
}

// Writes the pieces at the handle's position; counts what went out in
// `*written`. On failure GetLastError() holds the reason (ERROR_CANCELLED
// when the pieces gave up).
bool WritePieces(HANDLE handle, const FilePieces& next_piece, std::uint64_t* written) {
  const WriteFaults faults = WriteFaultsForTesting();
  for (std::string_view piece;;) {
    if (!next_piece(&piece)) {
      SetLastError(ERROR_CANCELLED);
      return false;
    }
    if (piece.empty()) return true;
    while (!piece.empty()) {
      std::size_t size = std::min(piece.size(), kMaxWrite);
      if (faults.fail_after_bytes >= 0) {
        const auto limit = static_cast<std::uint64_t>(faults.fail_after_bytes);
        const std::uint64_t room = limit > *written ? limit - *written : 0;
        if (room == 0) {
          SetLastError(ERROR_IO_DEVICE);
          return false;
        }
        size = static_cast<std::size_t>(std::min<std::uint64_t>(size, room));
      }
      DWORD done = 0;
      if (!WriteFile(handle, piece.data(), static_cast<DWORD>(size), &done, nullptr)) return false;
      if (done == 0) {  // no progress without an error: the device is full
        SetLastError(ERROR_DISK_FULL);
        return false;
      }
      piece.remove_prefix(done);
      *written += done;
    }
  }
}

std::string ReasonAfter(DWORD code, bool touched) {
  return SystemErrorText(code) + (touched ? kMayBeIncomplete : "");
}

// Streams: devices, pipes and descriptors are written as they are.
bool WriteStream(HANDLE handle, const FilePieces& next_piece, Pieces pieces, std::string* error) {
  if (pieces == Pieces::kMayGiveUp) {
    std::string all;
    if (!GatheredAll(next_piece, &all)) return Fail(error, GetLastError());
    return WriteStream(handle, OnePiece(all), Pieces::kSure, error);
  }
  std::uint64_t written = 0;
  DWORD code = ERROR_SUCCESS;
  if (!WritePieces(handle, next_piece, &written)) code = GetLastError();
  // A file on a disk behind a descriptor must reach the disk; a device or
  // a pipe has nothing to flush.
  if (code == ERROR_SUCCESS && GetFileType(handle) == FILE_TYPE_DISK && !FlushFileBuffers(handle)) {
    code = GetLastError();
  }
  return code == ERROR_SUCCESS || Fail(error, ReasonAfter(code, written > 0));
}

bool WriteInPlace(const std::wstring& target, const FilePieces& next_piece, Pieces pieces,
                  std::string* error) {
  if (pieces == Pieces::kMayGiveUp) {
    std::string all;
    if (!GatheredAll(next_piece, &all)) return Fail(error, GetLastError());
    return WriteInPlace(target, OnePiece(all), Pieces::kSure, error);
  }
  // No truncation at the open: the old contents go only as the new ones
  // replace them, and the length is cut at the end.
  Handle file(OpenExisting(target, GENERIC_WRITE));
  if (!file.valid()) return Fail(error, GetLastError());
  std::uint64_t written = 0;
  DWORD code = ERROR_SUCCESS;
  if (!WritePieces(file.get(), next_piece, &written)) code = GetLastError();
  if (code == ERROR_SUCCESS && !SetEndOfFile(file.get())) code = GetLastError();
  if (code == ERROR_SUCCESS && !FlushFileBuffers(file.get())) code = GetLastError();
  if (!file.Close() && code == ERROR_SUCCESS) code = GetLastError();
  if (code == ERROR_SUCCESS) return true;
  // Nothing was changed when the pieces gave up before the first byte.
  return Fail(error, ReasonAfter(code, written > 0 || code != ERROR_CANCELLED));
}

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/");
  if (cut == std::wstring::npos) {
    // "C:name" lies in drive C's working folder, a bare name in ours.
    return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : std::wstring(L".\\");
  }
  return path.substr(0, cut + 1);
}

// The name an open file really has, its symbolic links and junctions
// followed, so that a link stays and its target gets the new contents.
std::wstring FinalName(HANDLE handle, const std::wstring& fallback) {
  const DWORD needed = GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED);
  if (needed == 0) return fallback;
  std::wstring name(needed, L'\0');
  const DWORD got = GetFinalPathNameByHandleW(handle, name.data(), needed, FILE_NAME_NORMALIZED);
  if (got == 0 || got >= needed) return fallback;
  name.resize(got);
  return name;
}

// As many symbolic links as the other systems' writing follows in a row.
constexpr int kMaxLinkHops = 40;

// The name a symbolic link holds, read from its reparse data: opening the
// link follows it, and a dangling one then opens nothing that could say
// where it leads. False for anything but a symbolic link.
bool LinkText(HANDLE link, std::wstring* text, bool* relative) {
  std::vector<unsigned char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD got = 0;
  if (!DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                       static_cast<DWORD>(data.size()), &got, nullptr)) {
    return false;
  }
  // A symbolic link's reparse data (REPARSE_DATA_BUFFER): the tag, two
  // 16-bit lengths, then the substitute and the print name as byte offsets
  // and lengths into the names that follow the 32-bit flags.
  constexpr DWORD kNames = 20;
  DWORD tag = 0, flags = 0;
  WORD fields[4] = {};
  if (got < kNames) return false;
  std::memcpy(&tag, data.data(), sizeof tag);
  std::memcpy(fields, data.data() + 8, sizeof fields);
  std::memcpy(&flags, data.data() + 16, sizeof flags);
  if (tag != IO_REPARSE_TAG_SYMLINK) return false;
  const auto name_at = [&](WORD offset, WORD length) {
    std::wstring name;
    if (DWORD{kNames} + offset + length > got) return name;
    name.resize(length / sizeof(wchar_t));
    std::memcpy(name.data(), data.data() + kNames + offset, name.size() * sizeof(wchar_t));
    return name;
  };
  // The print name is the one the link was made with; the substitute name
  // is the system's form of it (\??\C:\...), which the \\?\ form spells
  // for the file API.
  *text = name_at(fields[2], fields[3]);
  if (text->empty()) {
    *text = name_at(fields[0], fields[1]);
    if (text->rfind(L"\\??\\", 0) == 0) (*text)[1] = L'\\';
  }
  *relative = (flags & SYMLINK_FLAG_RELATIVE) != 0;
  return !text->empty();
}

// Whether something has `name` that the system shows as nothing: Wine
// shows a host's dangling symbolic link so, and only a new file's creation
// there is refused. The file made to ask vanishes as its handle closes.
bool HiddenEntry(const std::wstring& name) {
  Handle fresh(CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return !fresh.valid() && GetLastError() == ERROR_FILE_EXISTS;
}

// Where the contents for `name`, which opens no file, go: `name` itself
// when nothing has it, or the missing name at the end of the symbolic
// links it is, so that the links stay and their target is made.
// `*hidden` when only a hidden entry has the name (HiddenEntry).
DWORD FollowDanglingLinks(const std::wstring& name, std::wstring* target, bool* hidden) {
  std::wstring current = name;
  for (int hops = 0;; ++hops) {
    Handle link(CreateFileW(current.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!link.valid()) {
      const DWORD code = GetLastError();
      if (code != ERROR_FILE_NOT_FOUND) return code;
      *hidden = hops == 0 && HiddenEntry(current);
      break;
    }
    std::wstring text;
    bool relative = false;
    // Anything but a link (a file made meanwhile) is the name to write.
    if (!LinkText(link.get(), &text, &relative)) break;
    if (hops == kMaxLinkHops) return ERROR_CANT_RESOLVE_FILENAME;
    current = relative ? FolderOf(current) + text : text;
  }
  *target = std::move(current);
  return ERROR_SUCCESS;
}

// Marks a file to vanish when its last handle closes, or takes the mark
// back: a temporary file so marked leaves nothing behind however the
// process ends (a console's Ctrl+C, a kill from the task list).
bool MarkForDeletion(HANDLE handle, bool doomed) {
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = doomed ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

// Removes the file `name` leads to (never a link on the way) when it is
// still empty: the one a failed write made through a hidden link.
void RemoveIfEmpty(const std::wstring& name) {
  Handle file(OpenExisting(name, DELETE | FILE_READ_ATTRIBUTES));
  LARGE_INTEGER size;
  if (file.valid() && GetFileSizeEx(file.get(), &size) && size.QuadPart == 0) {
    MarkForDeletion(file.get(), true);
  }
}

// A fresh file of a short name beside `target`, so that the final move
// stays on one volume.
HANDLE CreateTempBeside(const std::wstring& target, std::wstring* temp) {
  std::wstring folder = FolderOf(target);
  if (folder.back() != L'\\' && folder.back() != L'/' && folder.back() != L':') folder += L'\\';
  const auto seed =
      static_cast<std::uint64_t>(GetTickCount64()) ^ (std::uint64_t{GetCurrentProcessId()} << 20);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::uint64_t tag = (seed + attempt * 0x9E3779B97F4A7C15ull) & 0xFFFFFF;
    wchar_t name[16];
    wsprintfW(name, L"~zw%06x.tmp", static_cast<unsigned>(tag));
    *temp = folder + name;
    const HANDLE handle = CreateFileW(temp->c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

// How the temporary file takes its final name.
enum class Finish {
  kReplace,     // over whatever has the name
  kCreateOnly,  // only where nothing has it
};

// A name that is new (or vanished meanwhile) is moved into place; the
// write-through flag returns only once the move is on the disk. Without
// the replacing flag a name that anything has refuses the move.
DWORD MoveIntoPlace(const std::wstring& target, const std::wstring& temp,
                    Finish finish = Finish::kReplace) {
  const DWORD flags =
      MOVEFILE_WRITE_THROUGH | (finish == Finish::kReplace ? MOVEFILE_REPLACE_EXISTING : DWORD{0});
  return MoveFileExW(temp.c_str(), target.c_str(), flags) ? ERROR_SUCCESS : GetLastError();
}

// ReplaceFileW keeps what belongs to the old file rather than to its
// contents: its security, creation time and short name. `only_copy` is set
// when the old file is gone and `temp` holds the only copy of the contents,
// which must then be kept.
DWORD ReplaceExisting(const std::wstring& target, const std::wstring& temp, DWORD attributes,
                      bool* only_copy) {
  // A program that holds the old file without letting others rename it
  // makes the replace fail, and not every implementation of it then leaves
  // the folder as it was: asked first.
  {
    Handle probe(OpenExisting(target, DELETE));
    if (!probe.valid()) return GetLastError();
  }
  // The attributes are set on the new file itself as well: not every
  // implementation of the replace carries them over.
  SetFileAttributesW(temp.c_str(),
                     attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  if (ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                   nullptr)) {
    // The replace has no write-through of its own.
    Handle replaced(OpenExisting(target, GENERIC_WRITE));
    if (replaced.valid()) FlushFileBuffers(replaced.get());
    return ERROR_SUCCESS;
  }
  const DWORD code = GetLastError();
  // Gone since it was looked at: then it is a new name after all.
  if (code == ERROR_FILE_NOT_FOUND) return MoveIntoPlace(target, temp);
  // The old file was removed but the new one not renamed: move it there.
  if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
    const DWORD moved = MoveIntoPlace(target, temp);
    *only_copy = moved != ERROR_SUCCESS;
    return moved;
  }
  return code;
}

enum class Replace { kDone, kFailed, kNoTempFile };

// Writes a temporary file beside `target` and puts it in the target's
// place. kNoTempFile (with nothing written) when the folder takes no new
// file but the old one may be written in place. `old` is null for a name
// that does not exist yet.
Replace ReplaceThroughTemp(const std::wstring& target, const BY_HANDLE_FILE_INFORMATION* old,
                           const FilePieces& next_piece, std::string* error,
                           Finish finish = Finish::kReplace) {
  std::wstring temp;
  Handle file(CreateTempBeside(target, &temp));
  if (!file.valid()) {
    const DWORD code = GetLastError();
    if (old != nullptr && (code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT)) {
      return Replace::kNoTempFile;
    }
    Fail(error, code);
    return Replace::kFailed;
  }
  // Where the file system cannot mark it, the failure paths below remove it.
  const bool marked = MarkForDeletion(file.get(), true);
  // A temporary file takes the pieces as they come: it is removed when
  // they give up.
  std::uint64_t written = 0;
  DWORD code = ERROR_SUCCESS;
  if (!WritePieces(file.get(), next_piece, &written)) code = GetLastError();
  // The contents reach the disk before any name points at them.
  if (code == ERROR_SUCCESS && !FlushFileBuffers(file.get())) code = GetLastError();
  if (code == ERROR_SUCCESS && marked && !MarkForDeletion(file.get(), false)) {
    code = GetLastError();
  }
  if (!file.Close() && code == ERROR_SUCCESS) code = GetLastError();
  bool only_copy = false;
  if (code == ERROR_SUCCESS) {
    code = old != nullptr ? ReplaceExisting(target, temp, old->dwFileAttributes, &only_copy)
                          : MoveIntoPlace(target, temp, finish);
  }
  if (only_copy) {
    std::string kept;
    AnsiFromWide(temp, &kept);
    Fail(error, SystemErrorText(code) + "; the new contents are in " + kept);
    return Replace::kFailed;
  }
  if (code != ERROR_SUCCESS) {
    DeleteFileW(temp.c_str());
    Fail(error, code);
    return Replace::kFailed;
  }
  return Replace::kDone;
}

// Writes `name`, which `probe` holds open (without any access): a file, a
// device or a folder.
bool WriteExisting(const std::wstring& name, Handle* probe, const FilePieces& next_piece,
                   std::string* error, NonRegularTarget non_regular, Pieces pieces) {
  if (GetFileType(probe->get()) != FILE_TYPE_DISK) {
    if (non_regular != NonRegularTarget::kWriteAsStream) return Fail(error, kNotRegularFile);
    probe->Close();
    Handle device(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr));
    if (!device.valid()) return Fail(error, GetLastError());
    return WriteStream(device.get(), next_piece, pieces, error);
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(probe->get(), &info)) return Fail(error, GetLastError());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(error, kIsDirectory);
  const std::wstring target = FinalName(probe->get(), name);
  probe->Close();
  // A read-only file is one the user may not write, whoever asks; so is
  // one whose rights deny writing, or one another program holds locked.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return Fail(error, ERROR_ACCESS_DENIED);
  {
    Handle writable(OpenExisting(target, GENERIC_WRITE));
    if (!writable.valid()) return Fail(error, GetLastError());
  }
  // A new file would split hard links: then the file itself is overwritten.
  if (info.nNumberOfLinks <= 1) {
    switch (ReplaceThroughTemp(target, &info, next_piece, error)) {
      case Replace::kDone:
        return true;
      case Replace::kFailed:
        return false;
      case Replace::kNoTempFile:
        break;
    }
  }
  return WriteInPlace(target, next_piece, pieces, error);
}

}  // namespace

bool WriteFileInPieces(const std::string& path, const FilePieces& next_piece, std::string* error,
                       NonRegularTarget non_regular, Pieces pieces) {
  HANDLE descriptor = INVALID_HANDLE_VALUE;
  if (DescriptorOf(path, &descriptor)) {
    if (non_regular != NonRegularTarget::kWriteAsStream) return Fail(error, kNotRegularFile);
    if (descriptor == INVALID_HANDLE_VALUE || descriptor == nullptr) {
      return Fail(error, ERROR_INVALID_HANDLE);
    }
    return WriteStream(descriptor, next_piece, pieces, error);
  }
  const std::wstring name = SystemName(path);
  // Opened without any access, only to learn what the name is.
  Handle probe(OpenExisting(name, 0));
  if (probe.valid()) return WriteExisting(name, &probe, next_piece, error, non_regular, pieces);
  DWORD code = GetLastError();
  // A vanished folder on the way is a failure; a missing file is new, and
  // so is the target of a dangling link.
  if (code != ERROR_FILE_NOT_FOUND) return Fail(error, code);
  std::wstring target;
  bool hidden = false;
  code = FollowDanglingLinks(name, &target, &hidden);
  if (code != ERROR_SUCCESS) return Fail(error, code);
  if (!hidden) return ReplaceThroughTemp(target, nullptr, next_piece, error) == Replace::kDone;
  // A link whose target the system does not say: opened for creation it
  // makes its target, and then it opens, as any link to a file, for what it
  // leads to. The target made empty goes again when the write fails.
  probe.reset(CreateFileW(name.c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe.valid()) return Fail(error, GetLastError());
  if (WriteExisting(name, &probe, next_piece, error, non_regular, pieces)) return true;
  RemoveIfEmpty(name);
  return false;
}

bool CreateFileBytes(const std::string& path, std::string_view bytes, std::string* error) {
  const std::wstring name = SystemName(path);
  // Asked first only to spare the writing; the move at the end refuses a
  // taken name all the same. A link is asked about, not followed; a hidden
  // one (HiddenEntry) answers only the creation of a file, which the move
  // does not ask.
  if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return Fail(error, ERROR_FILE_EXISTS);
  }
  const DWORD code = GetLastError();
  if (code != ERROR_FILE_NOT_FOUND) return Fail(error, code);
  if (HiddenEntry(name)) return Fail(error, ERROR_FILE_EXISTS);
  // The new file has the rights its folder gives new files; Windows has no
  // modes.
  return ReplaceThroughTemp(name, nullptr, OnePiece(bytes), error, Finish::kCreateOnly) ==
         Replace::kDone;
}

// Windows has no signal for the file-size limit, nor such a limit.
void IgnoreFileSizeLimitSignal() {}

// Windows has no signals that end a process part-way through a write: a
// temporary file there is marked to vanish with its last handle.
void KeepTerminationSignalsFromThisThread() {}

}  // namespace zorbic
