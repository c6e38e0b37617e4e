// The built-in table of ZORBIC command words and the Commands menu built
// from it. 768 fixed fields of 40 bytes; a slot's word is its field up to
// the first NUL, so slots 759-767 are empty.
#ifndef ZORBIC_TOOLS_KEYWORD_TABLE_H_
#define ZORBIC_TOOLS_KEYWORD_TABLE_H_

#include <string>
#include <string_view>
#include <vector>

namespace zorbic {

inline constexpr int kKeywordSlots = 768;
inline constexpr int kKeywordFieldSize = 40;
inline constexpr int kKeywordWords = 759;
// Commands-menu items carry 200 plus their slot.
inline constexpr int kCommandWordBase = 200;

// Fills the table from its built-in fields; called once at start-up.
void LoadKeywordTable();
// The word of `slot` (0-767), "" for an empty slot or a slot out of range.
// Valid for the life of the program after LoadKeywordTable.
std::string_view KeywordAt(int slot);

struct CommandsSubmenu {
  std::string caption;       // "PERFORM....", "MAKE....", "SET...."
  std::vector<int> entries;  // slots, in slot order
};
// The three submenus of the "Commands" title, in menu order.
std::vector<CommandsSubmenu> CommandsSubmenus();
inline constexpr const char* kCommandsMenuTitle = "Commands";

}  // namespace zorbic

#endif  // ZORBIC_TOOLS_KEYWORD_TABLE_H_
