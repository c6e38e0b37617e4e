// The desktop services the editor asks for: message boxes, requesters, the
// clipboard, processes and the shell. Handlers receive a Platform so that
// tests can answer every request from a script and record what was asked.
// Strings are byte strings: titles and messages UTF-8 (file names are
// UTF-8 already; 8-bit text of a source or of the compiler is converted
// where it enters one), the clipboard the 8-bit text of the sources.
#ifndef ZORBIC_PLATFORM_PLATFORM_H_
#define ZORBIC_PLATFORM_PLATFORM_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorbic {

enum class MessageIcon { kStop, kQuestion };
enum class MessageButtons { kOk, kYesNoCancel, kYesNo };
enum class MessageAnswer { kOk, kYes, kNo, kCancel };

// One open-file or save-file request. `filter` is written as pairs of
// description and pattern separated by "|" ("Zorbic file|*.zra"); a single
// entry without a description is a pattern alone. `filter_index` counts the
// pairs from 0.
struct FileRequest {
  std::string title;
  std::string preset_name;
  std::string filter;
  int filter_index = 0;
  std::string start_folder;
};

// Colours are 0x00BBGGRR: red in bits 0-7, green 8-15, blue 16-23.
using Rgb = std::uint32_t;

struct FontPreset {
  std::string face;  // empty: no preset face
  int points = 0;    // 0: no preset size
};

struct FontChoice {
  std::string face;
  int tenths_of_point = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  Rgb colour = 0;
};

// A program to start and wait for. POSIX systems hand a program its
// arguments as a list, and take `arguments`. On Windows a program gets one
// command line and reads it itself: there `parameters`, when not empty, is
// what follows the program's name, unchanged (no quotes added, blanks kept),
// as the shell hands a program its parameter string; else `arguments` are
// quoted the usual way.
struct ProcessStart {
  std::string program;
  std::vector<std::string> arguments;
  std::string parameters;
  std::string working_directory;
};

// Why OpenUrl found no program, in the user's words for their system.
#ifdef _WIN32
inline constexpr const char* kNoDesktopOpener =
    "Windows has no program set to open it with (Settings, Default apps)";
#else
inline constexpr const char* kNoDesktopOpener =
    "the desktop has no program to open it with (xdg-open from xdg-utils)";
#endif

class Platform {
 public:
  virtual ~Platform() = default;

  // Modal; closing the box counts as Cancel (OK for an OK-only box, No for
  // a Yes/No box, whose default is No: it asks before something is lost).
  virtual MessageAnswer MessageBox(const std::string& title, const std::string& text,
                                   MessageIcon icon, MessageButtons buttons) = 0;
  // Return the chosen path, or "" when cancelled. Neither asks before an
  // existing file is chosen; the open requester accepts names that do not exist.
  virtual std::string OpenFileRequester(const FileRequest& request) = 0;
  virtual std::string SaveFileRequester(const FileRequest& request) = 0;
  // The chosen folder ending in the directory separator, or "" when cancelled.
  virtual std::string FolderRequester(const std::string& title) = 0;
  // `custom` holds the requester's 16 custom colours and is updated in place.
  virtual std::optional<Rgb> ColorRequester(Rgb initial, std::array<Rgb, 16>& custom) = 0;
  virtual std::optional<FontChoice> FontRequester(const FontPreset& preset) = 0;

  virtual void SetClipboardText(const std::string& text) = 0;
  virtual std::string ClipboardText() = 0;

  // Starts the program (no shell) in its working directory and waits for it
  // without a time limit. False when it could not be started.
  virtual bool RunAndWait(const ProcessStart& start) = 0;
  // Hands a URL (file: or mailto:) to the desktop; nothing is waited for.
  // False when the desktop has no program to hand it to.
  virtual bool OpenUrl(const std::string& url) = 0;
};

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_PLATFORM_H_
