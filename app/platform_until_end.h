// The desktop services up to the editor's end: once the system has asked
// the editor to end and its text is kept, the commands still unwinding
// (a dialog's caller, the compiler driver after its wait) are answered as
// if the user had cancelled, and nothing new is shown or started.
#ifndef ZORBIC_APP_PLATFORM_UNTIL_END_H_
#define ZORBIC_APP_PLATFORM_UNTIL_END_H_

#include "platform/platform.h"

namespace zorbic {

class PlatformUntilEnd : public Platform {
 public:
  explicit PlatformUntilEnd(Platform& inner) : inner_(inner) {}
  void End() { ended_ = true; }
  bool ended() const { return ended_; }

  // Each answer is looked at after the request too: the end may come
  // while a dialog is open.
  MessageAnswer MessageBox(const std::string& title, const std::string& text, MessageIcon icon,
                           MessageButtons buttons) override;
  std::string OpenFileRequester(const FileRequest& request) override;
  std::string SaveFileRequester(const FileRequest& request) override;
  std::string FolderRequester(const std::string& title) override;
  std::optional<Rgb> ColorRequester(Rgb initial, std::array<Rgb, 16>& custom) override;
  std::optional<FontChoice> FontRequester(const FontPreset& preset) override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  // A program that was running is ended by the wait itself when the loops
  // end (see QtPlatform::RunAndWait).
  bool RunAndWait(const ProcessStart& start) override;
  bool OpenUrl(const std::string& url) override;

 private:
  Platform& inner_;
  bool ended_ = false;
};

}  // namespace zorbic

#endif  // ZORBIC_APP_PLATFORM_UNTIL_END_H_
