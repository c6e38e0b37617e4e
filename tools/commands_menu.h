// The "Commands" menu-bar title and its three submenus, built from the
// keyword table. Each item reports 200 plus its slot.
#ifndef ZORBIC_TOOLS_COMMANDS_MENU_H_
#define ZORBIC_TOOLS_COMMANDS_MENU_H_

#include <functional>

class QMenuBar;

namespace zorbic {

void BuildCommandsMenu(QMenuBar* menu_bar, const std::function<void(int)>& on_command);

}  // namespace zorbic

#endif  // ZORBIC_TOOLS_COMMANDS_MENU_H_
