// A Platform that answers from queues filled by the test and records every
// request, so handlers run against the real widgets without real dialogs.
#ifndef ZORBIC_TESTS_SCRIPTED_PLATFORM_H_
#define ZORBIC_TESTS_SCRIPTED_PLATFORM_H_

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zorbic::test {

class ScriptedPlatform : public Platform {
 public:
  struct Message {
    std::string title, text;
    MessageIcon icon;
    MessageButtons buttons;
  };
  struct FileAsk {
    bool save;
    FileRequest request;
  };
  using ProcessStart = zorbic::ProcessStart;

  // Answers, taken in order. An empty queue answers as a closed box would
  // (Cancel; No to a Yes/No box) / "" / nothing.
  std::deque<MessageAnswer> message_answers;
  std::deque<std::string> file_answers;  // open and save requesters alike
  std::deque<std::string> folder_answers;
  std::deque<std::optional<Rgb>> colour_answers;
  std::deque<std::optional<FontChoice>> font_answers;
  // Runs when a process is started, in place of starting it (for example to
  // write a compiler log); unset: the real program is run.
  std::function<bool(const ProcessStart&)> on_run;
  // Run while a message box or the folder requester would be open (for
  // example to look at the window).
  std::function<void(const Message&)> on_message;
  std::function<void()> on_folder;

  // Records.
  std::vector<Message> messages;
  std::vector<FileAsk> file_asks;
  std::vector<std::string> folder_asks;
  std::vector<Rgb> colour_asks;
  std::vector<FontPreset> font_asks;
  std::vector<ProcessStart> processes;
  std::vector<std::string> urls;
  std::string clipboard;
  bool clipboard_fails = false;  // writes are lost
  bool urls_open = true;         // false: the desktop has no program for them

  MessageAnswer MessageBox(const std::string& title, const std::string& text, MessageIcon icon,
                           MessageButtons buttons) override;
  std::string OpenFileRequester(const FileRequest& request) override;
  std::string SaveFileRequester(const FileRequest& request) override;
  std::string FolderRequester(const std::string& title) override;
  std::optional<Rgb> ColorRequester(Rgb initial, std::array<Rgb, 16>& custom) override;
  std::optional<FontChoice> FontRequester(const FontPreset& preset) override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  bool RunAndWait(const ProcessStart& start) override;
  bool OpenUrl(const std::string& url) override;
};

}  // namespace zorbic::test

#endif  // ZORBIC_TESTS_SCRIPTED_PLATFORM_H_
