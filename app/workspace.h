// What a command handler works on: the shared state, the text control, the
// desktop services, the status bar and the main window.
#ifndef ZORBIC_APP_WORKSPACE_H_
#define ZORBIC_APP_WORKSPACE_H_

#include <string>

#include "app/app_state.h"
#include "platform/platform.h"

class QWidget;

namespace zorbic {

class EditorControl;

// Field 0 carries one progress or result text, field 1 the caret position.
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

#endif  // ZORBIC_APP_WORKSPACE_H_
