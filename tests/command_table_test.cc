/*
 * Holds the shortcut, menu and toolbar tables to one another without opening a window. The tables
 * are matched by command id, so a key or a button must carry the id of a menu item. Position and
 * number count too, so moving or adding an entry means changing the expected values here.
 */
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace zorbic {
namespace {

TEST(CommandTableTest, EveryShortcutKeyIsBoundOnce) {
  std::set<std::string> keys;
  for (const Shortcut& s : Shortcuts()) EXPECT_TRUE(keys.insert(s.key).second) << s.key;
  // The window's fifteen, then the two folding keys and the four zoom keys.
  ASSERT_EQ(Shortcuts().size(), 21u);
  EXPECT_STREQ(Shortcuts()[14].key, "F3");
  EXPECT_STREQ(Shortcuts()[15].key, "Ctrl+Shift+[");
  EXPECT_EQ(Shortcuts()[15].id, command::kFoldBlock);
  EXPECT_STREQ(Shortcuts()[16].key, "Ctrl+Shift+]");
  EXPECT_EQ(Shortcuts()[16].id, command::kUnfoldBlock);
  const std::map<std::string, CommandId> zoom = {{"Ctrl+=", command::kZoomIn},
                                                 {"Ctrl++", command::kZoomIn},
                                                 {"Ctrl+-", command::kZoomOut},
                                                 {"Ctrl+0", command::kZoomReset}};
  // at() throws for a key outside the map, so a stray shortcut in these four places fails the
  // test, while their order among themselves is free.
  for (size_t i = 17; i < 21; ++i) EXPECT_EQ(zoom.at(Shortcuts()[i].key), Shortcuts()[i].id);
  // Keys named in captions but deliberately left unbound.
  EXPECT_EQ(keys.count("Ctrl+I"), 0u);
  EXPECT_EQ(keys.count("Alt+V"), 0u);
  EXPECT_EQ(keys.count("Ctrl+V"), 0u);
}

TEST(CommandTableTest, ShortcutsAndToolbarOnlyRunCommandsTheMenusOffer) {
  std::set<CommandId> in_menus;
  for (const MenuItem& item : MenuItems())
    if (item.caption != nullptr) in_menus.insert(item.id);
  // Folding and zooming are done by keys alone, as in the text control.
  for (const Shortcut& s : Shortcuts()) {
    // Goes by the numeric order of the ids: whatever lies from kFoldBlock to kZoomReset is excused
    // from having a menu item.
    if (s.id >= command::kFoldBlock && s.id <= command::kZoomReset) continue;
    EXPECT_TRUE(in_menus.count(s.id)) << s.key;
  }
  int buttons = 0;
  for (const ToolbarButton& b : ToolbarButtons()) {
    if (b.id == command::kNone) continue;
    ++buttons;
    EXPECT_TRUE(in_menus.count(b.id)) << b.id;
    // The != joins two conditions as an exclusive or: either a built-in image from 1 to 9 or a
    // standard one, not both and not neither.
    EXPECT_TRUE((b.built_in_image >= 1 && b.built_in_image <= 9) != (b.standard != nullptr));
    EXPECT_TRUE(b.name != nullptr && *b.name != '\0') << b.id;
  }
  EXPECT_EQ(buttons, 20);
  for (const MenuItem& item : MenuItems()) EXPECT_LT(item.id, command::kFirstCommandWord);
}

TEST(CommandTableTest, MenuTitlesComeInTheirOrderWithCommandsAfterGoto) {
  std::vector<std::string> titles;
  for (const MenuItem& item : MenuItems()) {
    const std::string title = item.menu == nullptr ? "Commands" : item.menu;
    // A title is added only where it changes, so a menu split into two runs would appear twice and
    // fail.
    if (titles.empty() || titles.back() != title) titles.push_back(title);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Insert", "&Compiler", "&Goto",
                                              "Commands", "&Tools", "&Help"}));
}

}  // namespace
}  // namespace zorbic
