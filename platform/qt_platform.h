// The desktop services of the running editor, realised with Qt: message
// boxes, file, folder, colour and font requesters, the clipboard, waiting
// for a process and handing URLs to the desktop.
#ifndef ZORBIC_PLATFORM_QT_PLATFORM_H_
#define ZORBIC_PLATFORM_QT_PLATFORM_H_

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zorbic {

class QtPlatform : public Platform {
 public:
  // `main_window` owns the dialogs and is disabled while a process runs; it
  // may be null (tests).
  explicit QtPlatform(QWidget* main_window);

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

 private:
  QWidget* DialogOwner() const;
  std::string RunFileRequester(const FileRequest& request, bool save);

  QPointer<QWidget> main_window_;
};

// Turns "desc|pattern|desc|pattern" into Qt's name filters joined by ";;"
// ("desc (pattern)"); a pattern without a description stays alone, and the
// ';' between several patterns becomes a blank.
QString ToQtFilter(const std::string& filter);

// What OpenUrl hands to the desktop: a text with a scheme ("mailto:",
// "file:") as given, anything else as a local file's URL.
QUrl ToDesktopUrl(const std::string& url);

}  // namespace zorbic

#endif  // ZORBIC_PLATFORM_QT_PLATFORM_H_
