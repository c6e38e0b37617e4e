/*
 * Plays the user and the desktop for tests. The box and requester calls log the request first,
 * then run a hook if there is one, and only then take an answer, so a hook can still queue the
 * answer to the call it is watching. Open and save requests share one answer queue, so a test has
 * to fill it in the order the calls come.
 */
#include "tests/scripted_platform.h"

#include "tests/test_util.h"

namespace zorbic::test {

// Too few queued answers look like a cancelled dialog, not like a test failure.
template <typename T>
static T Take(std::deque<T>& queue, T fallback) {
  if (queue.empty()) return fallback;
  T value = queue.front();
  queue.pop_front();
  return value;
}

MessageAnswer ScriptedPlatform::MessageBox(const std::string& title, const std::string& text,
                                           MessageIcon icon, MessageButtons buttons) {
  messages.push_back({title, text, icon, buttons});
  if (on_message) on_message(messages.back());
  // An empty queue closes the box.
  const MessageAnswer fallback = buttons == MessageButtons::kOk      ? MessageAnswer::kOk
                                 : buttons == MessageButtons::kYesNo ? MessageAnswer::kNo
                                                                     : MessageAnswer::kCancel;
  // An OK box takes nothing from the queue: with only kYes queued, an OK box followed by a Yes/No
  // box still gives the second one kYes.
  return buttons == MessageButtons::kOk ? MessageAnswer::kOk : Take(message_answers, fallback);
}

std::string ScriptedPlatform::OpenFileRequester(const FileRequest& request) {
  file_asks.push_back({false, request});
  return Take(file_answers, std::string());
}

std::string ScriptedPlatform::SaveFileRequester(const FileRequest& request) {
  file_asks.push_back({true, request});
  return Take(file_answers, std::string());
}

std::string ScriptedPlatform::FolderRequester(const std::string& title) {
  folder_asks.push_back(title);
  if (on_folder) on_folder();
  return Take(folder_answers, std::string());
}

std::optional<Rgb> ScriptedPlatform::ColorRequester(Rgb initial, std::array<Rgb, 16>&) {
  colour_asks.push_back(initial);
  return Take(colour_answers, std::optional<Rgb>());
}

std::optional<FontChoice> ScriptedPlatform::FontRequester(const FontPreset& preset) {
  font_asks.push_back(preset);
  return Take(font_answers, std::optional<FontChoice>());
}

void ScriptedPlatform::SetClipboardText(const std::string& text) {
  if (!clipboard_fails) clipboard = text;
}

std::string ScriptedPlatform::ClipboardText() { return clipboard; }

bool ScriptedPlatform::RunAndWait(const ProcessStart& start) {
  processes.push_back(start);
  if (on_run) return on_run(processes.back());
  // Started for real, without a shell, in the given folder.
  return StartAndWait(start.program, start.arguments, start.working_directory);
}

bool ScriptedPlatform::OpenUrl(const std::string& url) {
  // The URL is recorded even when the open is reported as failed.
  urls.push_back(url);
  return urls_open;
}

}  // namespace zorbic::test
