/*
 * Wraps the built-in fixed-width fields in string views and sorts the words into submenus by
 * prefix and length. CommandsSubmenus reads through KeywordAt, so before LoadKeywordTable has run
 * it returns its three submenus without entries.
 */
#include "tools/keyword_table.h"

#include <array>
#include <cstring>

#include "tools/keyword_fields.h"

namespace zorbic {
namespace {

// The table read by KeywordAt: empty until LoadKeywordTable fills it.
std::array<std::string_view, kKeywordSlots> g_table;

bool HasPrefix(std::string_view word, std::string_view prefix) {
  return word.substr(0, prefix.size()) == prefix;
}

}  // namespace

void LoadKeywordTable() {
  for (int slot = 0; slot < kKeywordSlots; ++slot) {
    const char* field = kKeywordFields[slot];
    // The bound ends a word that fills its field with no NUL at 40 characters, not in the next
    // field. The view points into kKeywordFields; no characters are copied.
    g_table[slot] = std::string_view(field, strnlen(field, kKeywordFieldSize));
  }
}

std::string_view KeywordAt(int slot) {
  if (slot < 0 || slot >= kKeywordSlots) return {};
  return g_table[slot];
}

std::vector<CommandsSubmenu> CommandsSubmenus() {
  struct Rule {
    const char* caption;
    std::string_view prefix;
    std::size_t min_length;  // the word must be at least this long
  };
  static constexpr Rule kRules[] = {
      {"PERFORM....", "PERFORM", 0},
      {"MAKE....", "MAKE", 21},
      {"SET....", "SET", 21},
  };
  std::vector<CommandsSubmenu> menus;
  for (const Rule& rule : kRules) {
    CommandsSubmenu menu{rule.caption, {}};
    for (int slot = 0; slot < kKeywordSlots; ++slot) {
      const std::string_view word = KeywordAt(slot);
      // Empty slots match no rule, as every prefix has letters. A MAKE word of 20 characters is
      // left out, one of 21 is listed.
      if (HasPrefix(word, rule.prefix) && word.size() >= rule.min_length) {
        menu.entries.push_back(slot);
      }
    }
    menus.push_back(std::move(menu));
  }
  return menus;
}

}  // namespace zorbic
