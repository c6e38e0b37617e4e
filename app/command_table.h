// The editor's whole vocabulary of commands, as tables: menus, the popup
// menu, the toolbar and the keyboard shortcuts. A menu item, a toolbar
// button and a shortcut with the same CommandId are the same command.
#ifndef ZORBIC_APP_COMMAND_TABLE_H_
#define ZORBIC_APP_COMMAND_TABLE_H_

#include <span>

#include "workspace/command_id.h"

namespace zorbic {

// A menu item; a null caption is a separator line. An item without a menu
// marks where the Commands menu, built from the keyword table, goes.
struct MenuItem {
  const char* menu;     // the menu-bar title the item belongs to
  const char* caption;  // "\t" right-aligns the shortcut text
  CommandId id;
};

struct ToolbarButton {
  CommandId id;          // kNone: a separator gap
  int built_in_image;    // 1-9, or 0 for a standard image
  const char* standard;  // "new", "open", ... for a standard image
  const char* tooltip;   // null: none
  // What the overflow menu and assistive tools call the button; never
  // shown on the bar itself.
  const char* name;
};

struct Shortcut {
  const char* key;  // in Qt's portable key-sequence text ("Ctrl+N", "F4")
  CommandId id;
};

std::span<const MenuItem> MenuItems();
std::span<const MenuItem> PopupMenuItems();
std::span<const ToolbarButton> ToolbarButtons();
std::span<const Shortcut> Shortcuts();  // in the order of registration

}  // namespace zorbic

#endif  // ZORBIC_APP_COMMAND_TABLE_H_
