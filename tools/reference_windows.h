// The reference commands: the character-code and scan-code charts and the
// about picture, each in a small modal window of its own, the help page of
// the compiler's installation and a mail to the author.
#ifndef ZORBIC_TOOLS_REFERENCE_WINDOWS_H_
#define ZORBIC_TOOLS_REFERENCE_WINDOWS_H_

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

#include "app/workspace.h"

class QWidget;

namespace zorbic {

enum class PicturePlacement { kCentredOnScreen, kCentredOverActiveWindow };

// Top-left corner of a window of `outer` size (frame included). On the
// screen: centred, a window larger than the screen counting as the
// screen's size. Over the active window: centred on it, negative
// coordinates becoming 0; without an active window, centred on the screen.
QPoint PicturePosition(PicturePlacement where, QSize outer, QRect screen,
                       std::optional<QRect> active);

// Shows `picture` in a fixed-size window of exactly its size with a close
// box, and returns once that window has been closed. Meanwhile
// `main_window` (may be null) takes no input; it is enabled again after.
void ShowPictureWindow(const QString& title, const QImage& picture, PicturePlacement where,
                       QWidget* main_window);

void CharacterChartCommand(Workspace& workspace);
void ScanCodeChartCommand(Workspace& workspace);
void AboutCommand(Workspace& workspace);
// Hands the help page beside the compiler to the desktop; whether it
// exists is the desktop's business.
void HelpCommand(Workspace& workspace);
// A new mail to the contact address, subject ZORBICIDE.
void MailCommand(Workspace& workspace);

}  // namespace zorbic

#endif  // ZORBIC_TOOLS_REFERENCE_WINDOWS_H_
