// What a command handler works on: the shared state, the text control, the
// desktop services, the status bar and the main window.
#ifndef ZORBIC_WORKSPACE_WORKSPACE_H_
#define ZORBIC_WORKSPACE_WORKSPACE_H_

#include <string>

#include "platform/platform.h"
#include "workspace/app_state.h"

class QWidget;

namespace zorbic {

class EditorControl;

// Field 0 carries one progress or result text, field 1 the caret position.
// Texts are UTF-8, as the desktop shows them.
class StatusFields {
 public:
  virtual ~StatusFields() = default;
  virtual void SetStatus(int field, const std::string& text) = 0;
  virtual std::string Status(int field) const = 0;
};

inline constexpr const char* kReady = "Ready !";

struct Workspace {
  AppState& state;
  EditorControl& editor;
  Platform& platform;
  StatusFields& status;
  QWidget* window;  // the main window: owner of modal windows
};

}  // namespace zorbic

#endif  // ZORBIC_WORKSPACE_WORKSPACE_H_
