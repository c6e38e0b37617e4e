/*
 * Builds one menu-bar title whose submenus list keyword-table entries in upper case, and routes
 * each triggered item to the caller's callback by id.
 */
#include "tools/commands_menu.h"

#include <QMenu>
#include <QMenuBar>

#include "editor/case_map.h"
#include "tools/keyword_table.h"

namespace zorbic {

void BuildCommandsMenu(QMenuBar* menu_bar, const std::function<void(int)>& on_command) {
  QMenu* commands = menu_bar->addMenu(QString::fromLatin1(kCommandsMenuTitle));
  for (const CommandsSubmenu& submenu : CommandsSubmenus()) {
    QMenu* sub = commands->addMenu(QString::fromLatin1(submenu.caption));
    for (int slot : submenu.entries) {
      const std::string caption = UpperText(KeywordAt(slot));
      // No '&' in the table, so the caption shows as written, trailing blank included.
      QAction* action = sub->addAction(QString::fromLatin1(caption.data(), caption.size()));
      const int id = kCommandWordBase + slot;
      action->setData(id);
      // Captured by value because the reference parameter and the loop's id are gone when an item
      // is triggered; menu_bar as context ends the connection with it.
      QObject::connect(action, &QAction::triggered, menu_bar, [on_command, id] { on_command(id); });
    }
  }
}

}  // namespace zorbic
