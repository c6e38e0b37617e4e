// The reference commands: the character-code and scan-code charts and the
// about picture, each in a small modal window of its own, the help page of
// the compiler's installation and a mail to the author.
#ifndef ZORBIC_TOOLS_REFERENCE_WINDOWS_H_
#define ZORBIC_TOOLS_REFERENCE_WINDOWS_H_

#include <QImage>
#include <QString>

#include "workspace/tool_window.h"
#include "workspace/workspace.h"

class QWidget;

namespace zorbic {

// Shows `picture` in a fixed-size window of exactly its size with a close
// box, and returns once that window has been closed. Meanwhile
// `main_window` (may be null) takes no input; it is enabled again after.
void ShowPictureWindow(const QString& title, const QImage& picture, WindowPlacement where,
                       QWidget* main_window);

void CharacterChartCommand(Workspace& workspace);
void ScanCodeChartCommand(Workspace& workspace);
void AboutCommand(Workspace& workspace);
// Hands the help page beside the compiler to the desktop; whether it
// exists is the desktop's business. An error box names the page when the
// desktop has no program to open it.
void HelpCommand(Workspace& workspace);
// A new mail to the contact address, subject ZORBICIDE; an error box names
// the link when the desktop cannot open it.
void MailCommand(Workspace& workspace);

}  // namespace zorbic

#endif  // ZORBIC_TOOLS_REFERENCE_WINDOWS_H_
