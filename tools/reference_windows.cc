#include "tools/reference_windows.h"

#include <QPainter>
#include <string>

#include "editor/editor_control.h"
#include "platform/name_lookup.h"
#include "platform/paths.h"
#include "resources/pictures.h"
#include "workspace/tool_window.h"

namespace zorbic {
namespace {

// A tool window painting its picture whenever the system asks.
class PictureWindow : public ToolWindow {
 public:
  PictureWindow(const QString& title, const QImage& picture)
      : ToolWindow(title, picture.size(), Qt::WindowSystemMenuHint), picture_(picture) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
  }

 private:
  const QImage& picture_;
};

}  // namespace

void ShowPictureWindow(const QString& title, const QImage& picture, WindowPlacement where,
                       QWidget* main_window) {
  PictureWindow window(title, picture);
  window.RunModal(main_window, where);
}

void CharacterChartCommand(Workspace& workspace) {
  ShowPictureWindow("ASCLL", CharacterCodeChart(), WindowPlacement::kCentredOnScreen,
                    workspace.window);
  workspace.editor.Focus();
}

void ScanCodeChartCommand(Workspace& workspace) {
  ShowPictureWindow("SCANCODE", ScanCodeChart(), WindowPlacement::kCentredOverActiveWindow,
                    workspace.window);
  workspace.editor.Focus();
}

void AboutCommand(Workspace& workspace) {
  ShowPictureWindow("ABOUT", AboutPicture(), WindowPlacement::kCentredOverActiveWindow,
                    workspace.window);
  workspace.editor.Focus();
}

// Without a program to hand the page to, the command would otherwise do
// nothing at all.
void ReportUnopened(Workspace& workspace, const std::string& what) {
  workspace.platform.MessageBox("ERROR", "Cannot open " + what + ": " + kNoDesktopOpener + ".",
                                MessageIcon::kStop, MessageButtons::kOk);
}

void HelpCommand(Workspace& workspace) {
  // In any case, as on Windows: an installation may hold "Help/Main.htm".
  const std::string page = FindIgnoringCase(DirectoryPart(workspace.state.compiler_path),
                                            std::string("help") + kDirSeparator + "main.htm");
  // The stand-in compiler comes without a page; handed a missing page, the
  // desktop would show a browser's error or nothing at all.
  if (!PathExists(page)) {
    workspace.platform.MessageBox("ERROR",
                                  "There is no help page " + page +
                                      ". The stand-in compiler has none; a ZORBIC installation "
                                      "keeps it in the Help folder beside its zr.exe.",
                                  MessageIcon::kStop, MessageButtons::kOk);
    return;
  }
  if (!workspace.platform.OpenUrl(page)) ReportUnopened(workspace, "the help page " + page);
}

void MailCommand(Workspace& workspace) {
  const std::string link = std::string("mailto:") + ZORBIC_CONTACT_EMAIL + "?Subject=ZORBICIDE";
  if (!workspace.platform.OpenUrl(link)) ReportUnopened(workspace, "the mail link " + link);
}

}  // namespace zorbic
