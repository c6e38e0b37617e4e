/*
 * Forwards desktop requests to the wrapped platform, with ended_ as the one switch between
 * forwarding and refusing. Requests that wait for the user or for a program test it before and
 * after the inner call, since End() may run during that wait. Clipboard calls pass through in
 * either state.
 */
#include "app/platform_until_end.h"

namespace zorbic {

MessageAnswer PlatformUntilEnd::MessageBox(const std::string& title, const std::string& text,
                                           MessageIcon icon, MessageButtons buttons) {
  // The refusal must fit the buttons shown: a kOk box can only yield kOk, a kYesNo box yields kNo.
  const MessageAnswer cancelled = buttons == MessageButtons::kOk      ? MessageAnswer::kOk
                                  : buttons == MessageButtons::kYesNo ? MessageAnswer::kNo
                                                                      : MessageAnswer::kCancel;
  if (ended_) return cancelled;
  const MessageAnswer answer = inner_.MessageBox(title, text, icon, buttons);
  // A kYes clicked on a kYesNo box still comes back as kNo if the end came meanwhile.
  return ended_ ? cancelled : answer;
}

std::string PlatformUntilEnd::OpenFileRequester(const FileRequest& request) {
  if (ended_) return std::string();
  std::string chosen = inner_.OpenFileRequester(request);
  if (ended_) chosen.clear();
  return chosen;
}

std::string PlatformUntilEnd::SaveFileRequester(const FileRequest& request) {
  if (ended_) return std::string();
  std::string chosen = inner_.SaveFileRequester(request);
  if (ended_) chosen.clear();
  return chosen;
}

std::string PlatformUntilEnd::FolderRequester(const std::string& title) {
  if (ended_) return std::string();
  std::string chosen = inner_.FolderRequester(title);
  if (ended_) chosen.clear();
  return chosen;
}

std::optional<Rgb> PlatformUntilEnd::ColorRequester(Rgb initial, std::array<Rgb, 16>& custom) {
  if (ended_) return std::nullopt;
  std::optional<Rgb> chosen = inner_.ColorRequester(initial, custom);
  // Only the returned colour is withdrawn; anything the inner requester wrote into custom stays.
  if (ended_) chosen.reset();
  return chosen;
}

std::optional<FontChoice> PlatformUntilEnd::FontRequester(const FontPreset& preset) {
  if (ended_) return std::nullopt;
  std::optional<FontChoice> chosen = inner_.FontRequester(preset);
  if (ended_) chosen.reset();
  return chosen;
}

void PlatformUntilEnd::SetClipboardText(const std::string& text) { inner_.SetClipboardText(text); }

std::string PlatformUntilEnd::ClipboardText() { return inner_.ClipboardText(); }

bool PlatformUntilEnd::RunAndWait(const ProcessStart& start) {
  if (ended_) return false;
  const bool ran = inner_.RunAndWait(start);
  // A program that ran through also counts as not run once ended_ is set, so false alone does not
  // prove it never started.
  return ran && !ended_;
}

bool PlatformUntilEnd::OpenUrl(const std::string& url) { return !ended_ && inner_.OpenUrl(url); }

}  // namespace zorbic
