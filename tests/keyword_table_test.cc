/*
 * Pins the keyword table and the Commands menu built from it to fixed words, slots and counts. The
 * table is loaded first, since the lookups read it; one pass over the word slots then gathers
 * lengths, endings and duplicates, which are compared with known figures. The menu is checked
 * last, submenu by submenu, as pairs of slot and word. Slots matter as much as words: command ids
 * are counted from them and the formatter ranks words by them, so moving a word is a change of
 * behaviour.
 */
#include "tools/keyword_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorbic {
namespace {

// Capitals, blank and a few signs. '3' is the only digit let through, and a lower-case letter
// fails the test.
bool AllowedChar(char c) {
  return (c >= 'A' && c <= 'Z') || c == '3' || c == ' ' || c == '#' || c == '$' || c == '&' ||
         c == '(' || c == '|';
}

// The length is compared first because the subtraction is unsigned: for a word shorter than the
// tail it would wrap to a huge offset and substr would throw.
bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The facts the table and the Commands menu must keep.
TEST(KeywordTableTest, TableAndCommandsMenuKeepTheirFacts) {
  LoadKeywordTable();

  // Slots 0-758 hold words, slots 759-767 are empty, out-of-range slots give "".
  for (int slot = 0; slot < kKeywordWords; ++slot) {
    EXPECT_FALSE(KeywordAt(slot).empty()) << "slot " << slot;
  }
  for (int slot = kKeywordWords; slot < kKeywordSlots; ++slot) {
    EXPECT_TRUE(KeywordAt(slot).empty()) << "slot " << slot;
  }
  // Slots outside the table, below or above, must give an empty word and not read past the ends.
  EXPECT_EQ(KeywordAt(-1), "");
  EXPECT_EQ(KeywordAt(kKeywordSlots), "");
  EXPECT_EQ(KeywordAt(100000), "");

  // No duplicates; every field fits 40 bytes; allowed characters only.
  std::set<std::string_view> seen;
  int with_blank = 0, end_paren = 0, end_dollar_paren = 0, end_dollar = 0;
  // The start values are chosen to lose to the first word: 1000 is far above the 40 bytes a field
  // may hold.
  std::size_t longest = 0, shortest = 1000;
  std::vector<std::string_view> longest_words, shortest_words;
  std::vector<int> trailing_blank_slots;
  for (int slot = 0; slot < kKeywordWords; ++slot) {
    const std::string_view w = KeywordAt(slot);
    EXPECT_TRUE(seen.insert(w).second) << "duplicate " << w;
    EXPECT_LE(w.size(), static_cast<std::size_t>(kKeywordFieldSize)) << w;
    for (char c : w) EXPECT_TRUE(AllowedChar(c)) << "slot " << slot << ": " << w;
    if (w.find(' ') != std::string_view::npos) ++with_blank;
    // A word ending in "$(" counts here and in the next line but not as ending in "$", so the 18
    // expected below are part of the 109.
    if (EndsWith(w, "(")) ++end_paren;
    if (EndsWith(w, "$(")) ++end_dollar_paren;
    if (EndsWith(w, "$")) ++end_dollar;
    if (EndsWith(w, " ")) trailing_blank_slots.push_back(slot);
    // A longer word empties the list and the next test adds it again, while a word of equal length
    // is only added. The list therefore ends up with all the longest words in slot order; the
    // shortest are gathered the same way.
    if (w.size() > longest) {
      longest = w.size();
      longest_words.clear();
    }
    if (w.size() == longest) longest_words.push_back(w);
    if (w.size() < shortest) {
      shortest = w.size();
      shortest_words.clear();
    }
    if (w.size() == shortest) shortest_words.push_back(w);
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kKeywordWords));
  EXPECT_EQ(with_blank, 632);
  EXPECT_EQ(end_paren, 109);
  EXPECT_EQ(end_dollar_paren, 18);
  EXPECT_EQ(end_dollar, 10);
  EXPECT_EQ(longest, 37u);
  EXPECT_EQ(longest_words,
            (std::vector<std::string_view>{"PERFORM CHECKLIST FOR CONTROL DEVICES",
                                           "PERFORM CHECKLIST FOR NET CONNECTIONS"}));
  EXPECT_EQ(shortest, 1u);
  EXPECT_EQ(shortest_words, (std::vector<std::string_view>{"|", "&"}));

  // The two words with a trailing blank, blank included.
  EXPECT_EQ(trailing_blank_slots, (std::vector<int>{260, 346}));
  EXPECT_EQ(KeywordAt(260), "JOYSTICK FIRE X ");
  EXPECT_EQ(KeywordAt(346), "MAKE STATIC COLLISION BOX ");
  EXPECT_EQ(KeywordAt(346).size(), 26u);

  // Order: slot 0 and slots 2-685 strictly ascending in byte order; "|" outside.
  EXPECT_EQ(KeywordAt(0), "#INCLUDE");
  EXPECT_EQ(KeywordAt(1), "|");
  EXPECT_LT(KeywordAt(0), KeywordAt(2));
  // The last pair compared is 684 and 685. Slot 1 is left out because "|" sorts after the capital
  // letters in byte order; the line above joins slot 0 to slot 2 across it.
  for (int slot = 2; slot < 685; ++slot) {
    EXPECT_LT(KeywordAt(slot), KeywordAt(slot + 1)) << "slots " << slot << ", " << slot + 1;
  }
  // A few anchors from the unsorted tail and the formatter's priorities.
  EXPECT_EQ(KeywordAt(686), "PERFORM CHECKLIST FOR NET CONNECTIONS");
  EXPECT_EQ(KeywordAt(758), "EXIT PROMPT");
  // WRITE MEMBLOCK stands in a higher slot than WRITE MEMBLOCK BYTE. The formatter lets the
  // highest matching slot win, so this order decides that the shorter word is taken.
  EXPECT_EQ(KeywordAt(743), "WRITE MEMBLOCK");
  EXPECT_EQ(KeywordAt(719), "WRITE MEMBLOCK BYTE");

  // The Commands menu: its three submenus, in slot order.
  using Items = std::vector<std::pair<int, std::string>>;
  const Items perform = {
      {414, "PERFORM CHECKLIST FOR CONTROL DEVICES"},
      {415, "PERFORM CHECKLIST FOR DISPLAY MODES"},
      {416, "PERFORM CHECKLIST FOR DRIVES"},
      {417, "PERFORM CHECKLIST FOR FILES"},
      {418, "PERFORM CHECKLIST FOR FONTS"},
      {419, "PERFORM CHECKLIST FOR GRAPHICS CARDS"},
      {420, "PERFORM CHECKLIST FOR OBJECT LIMBS"},
      {686, "PERFORM CHECKLIST FOR NET CONNECTIONS"},
      {688, "PERFORM CHECKLIST FOR NET SESSIONS"},
      {692, "PERFORM CHECKLIST FOR NET PLAYERS"},
  };
  const Items make = {
      {336, "MAKE MESH FROM OBJECT"},      {339, "MAKE OBJECT COLLISION BOX"},
      {346, "MAKE STATIC COLLISION BOX "}, {727, "MAKE MEMBLOCK FROM BITMAP"},
      {728, "MAKE BITMAP FROM MEMBLOCK"},  {729, "MAKE MEMBLOCK FROM MESH"},
      {730, "MAKE MESH FROM MEMBLOCK"},    {732, "MAKE MEMBLOCK FROM SOUND"},
      {733, "MAKE SOUND FROM MEMBLOCK"},   {734, "MAKE MEMBLOCK FROM IMAGE"},
      {735, "MAKE IMAGE FROM MEMBLOCK"},   {745, "MAKE MEMBLOCK FROM FILE"},
  };
  const Items set = {
      {510, "SET CAMERA ROTATION XYZ"},
      {511, "SET CAMERA ROTATION ZYX"},
      {513, "SET CAMERA TO OBJECT ORIENTATION"},
      {519, "SET DIRECTIONAL LIGHT"},
      {524, "SET GLOBAL COLLISION OFF"},
      {525, "SET GLOBAL COLLISION ON"},
      {528, "SET LIGHT TO OBJECT ORIENTATION"},
      {529, "SET LIGHT TO OBJECT POSITION"},
      {535, "SET MATRIX WIREFRAME OFF"},
      {536, "SET MATRIX WIREFRAME ON"},
      {538, "SET NORMALIZATION OFF"},
      {541, "SET OBJECT COLLISION OFF"},
      {542, "SET OBJECT COLLISION ON"},
      {543, "SET OBJECT COLLISION TO BOXES"},
      {544, "SET OBJECT COLLISION TO POLYGONS"},
      {545, "SET OBJECT COLLISION TO SPHERES"},
      {547, "SET OBJECT INTERPOLATION"},
      {549, "SET OBJECT ROTATION XYZ"},
      {550, "SET OBJECT ROTATION ZYX"},
      {553, "SET OBJECT TO CAMERA ORIENTATION"},
      {554, "SET OBJECT TO OBJECT ORIENTATION"},
      {561, "SET STATIC OBJECTS TEXTURE"},
      {566, "SET TEXT TO BOLD ITALIC"},
  };
  const std::vector<CommandsSubmenu> menus = CommandsSubmenus();
  ASSERT_EQ(menus.size(), 3u);
  const std::pair<const char*, const Items*> expected[] = {
      {"PERFORM....", &perform}, {"MAKE....", &make}, {"SET....", &set}};
  std::size_t total = 0;
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(menus[m].caption, expected[m].first);
    Items got;
    for (int slot : menus[m].entries) {
      got.emplace_back(slot, std::string(KeywordAt(slot)));
      // The lowest slot in the menus is 336 and the highest 745, so the bounds 536 and 945 hold
      // only with a base of 200.
      const int id = kCommandWordBase + slot;
      EXPECT_GE(id, 536);
      EXPECT_LE(id, 945);
    }
    // Comparing whole lists catches a missing, an extra and a misplaced entry alike.
    EXPECT_EQ(got, *expected[m].second) << menus[m].caption;
    total += got.size();
  }
  // 10 under PERFORM, 12 under MAKE and 23 under SET.
  EXPECT_EQ(total, 45u);

  // Edge cases: the length bound is "more than 20", a trailing blank counted.
  EXPECT_EQ(KeywordAt(539), "SET NORMALIZATION ON");
  EXPECT_EQ(KeywordAt(539).size(), 20u);
  EXPECT_EQ(KeywordAt(345), "MAKE OBJECT TRIANGLE");
  EXPECT_EQ(KeywordAt(345).size(), 20u);
  EXPECT_EQ(KeywordAt(538).size(), 21u);
  EXPECT_EQ(KeywordAt(336).size(), 21u);
}

}  // namespace
}  // namespace zorbic
