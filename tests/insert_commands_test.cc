// The Insert and Commands menus through the real window with the scripted
// requesters: what lands on the clipboard, in the status bar and where the
// focus goes; a cancel changes nothing.
#include "editor/insert_commands.h"

#include <QMenu>
#include <QMenuBar>

#include "app/command_table.h"
#include "tests/editor_fixture.h"

namespace zorbic {
namespace {

using test::EditorFixture;

// Starts the editor with the one-line text "print 1". ExpectPublished compares against that same
// text, so each insert is shown to go to the clipboard and not into the program.
class InsertCommandsTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Start();
    SetText("print 1", 1);
  }
  // Checks one successful insert in four places: the clipboard, status field 0, the focus and the
  // untouched text. The status puts two blanks between "Clipboard" and the snippet, so
  // "rgb(255,128,0)" shows as "Clipboard  rgb(255,128,0)".
  void ExpectPublished(const std::string& text) {
    EXPECT_EQ(platform_.clipboard, text);
    EXPECT_EQ(Status(0), "Clipboard  " + text);
    EXPECT_TRUE(editor().hasFocus());
    EXPECT_EQ(editor().Text(), "print 1");
  }
  // Walks from the Commands title through its submenus to the entry whose data holds the command
  // id. It relies on each entry directly under Commands having a submenu. An id that is not found
  // gives nullptr, which the caller must test before triggering.
  QAction* CommandsMenuItem(int id) {
    for (QAction* title : window().menuBar()->actions()) {
      if (title->text() != "Commands") continue;
      for (QAction* sub : title->menu()->actions())
        for (QAction* item : sub->menu()->actions())
          if (item->data().toInt() == id) return item;
    }
    return nullptr;
  }
};

TEST_F(InsertCommandsTest, ColourStartsAtRedOneAndPublishesRgb) {
  // Red sits in the lowest byte and green in the next, so 255 | (128 << 8) is red 255, green 128,
  // blue 0.
  platform_.colour_answers.push_back(255 | (128 << 8));
  Command(command::kInsertColour);
  ASSERT_EQ(platform_.colour_asks.size(), 1u);
  // In the same packing the preset 1 is red 1 with green and blue 0.
  EXPECT_EQ(platform_.colour_asks[0], 1u);
  ExpectPublished("rgb(255,128,0)");
}

TEST_F(InsertCommandsTest, FontPublishesTheSetUpAndPresetsTheNextRequester) {
  // The size 125 comes out as "set text size 12" and comes back as 12 points in the next
  // requester: the fraction is dropped, not rounded up.
  platform_.font_answers.push_back(FontChoice{"Arial", 125, true, false, true, false, 0});
  Command(command::kInsertFont);
  ExpectPublished("set text font \"Arial\":set text size 12:set text to bold:ink rgb(0,0,0),0");
  // The remembered style piece keeps the colon on both sides, unlike the published text, where it
  // stands between two other commands.
  EXPECT_EQ(state().last_style_piece, ":set text to bold:");
  ASSERT_EQ(platform_.font_asks.size(), 1u);
  EXPECT_EQ(platform_.font_asks[0].face, "");
  EXPECT_EQ(platform_.font_asks[0].points, 0);
  Command(command::kInsertFont);  // cancelled: nothing remembered changes
  ASSERT_EQ(platform_.font_asks.size(), 2u);
  EXPECT_EQ(platform_.font_asks[1].face, "Arial");
  EXPECT_EQ(platform_.font_asks[1].points, 12);
  EXPECT_EQ(state().last_font_name, "Arial");
}

TEST_F(InsertCommandsTest, FileNamePathAndIncludeAskWithTheirTitles) {
  const std::string path = program_.File("my game/title.bmp");
  // The answers are used up in order, one for each requester, so the same path serves the name and
  // the absolute path and shows how the two snippets differ.
  platform_.file_answers = {path, path, program_.File("lib.zra")};
  // With the focus in the editor, Ctrl+F and Ctrl+A must reach the insert commands and not a find
  // or select-all of the edit control.
  QTest::keyClick(&editor(), Qt::Key_F, Qt::ControlModifier);
  Pump();
  ExpectPublished("\"title.bmp\"");
  QTest::keyClick(&editor(), Qt::Key_A, Qt::ControlModifier);
  Pump();
  ExpectPublished("\"" + path + "\"");
  Command(command::kInsertInclude);
  ExpectPublished("#include lib.zra");
  ASSERT_EQ(platform_.file_asks.size(), 3u);
  EXPECT_EQ(platform_.file_asks[0].request.title, "Insert file name$");
  EXPECT_EQ(platform_.file_asks[0].request.filter, "");
  EXPECT_EQ(platform_.file_asks[1].request.title, "Insert absolute file name$");
  EXPECT_EQ(platform_.file_asks[2].request.title, "Insert #include file name$");
  EXPECT_EQ(platform_.file_asks[2].request.preset_name, "*.zra");
  EXPECT_EQ(platform_.file_asks[2].request.filter, "*.zra");
  // All three requesters ask for a file to open, not for a name to save under.
  for (const auto& ask : platform_.file_asks) EXPECT_FALSE(ask.save);
}

// Names arrive in UTF-8; the snippet holds them as the ZORBIC program sees
// them, in Windows-1252, and the status bar shows them as typed.
TEST_F(InsertCommandsTest, NamesGoIntoTheTextInTheirWindows1252Form) {
  const struct {
    int id;
    std::string path;
    std::string snippet;  // "": no such form, nothing published
    std::string shown;
  } kCases[] = {
      {command::kInsertFileName, "/srv/\u00E9t\u00E9/caf\u00E9 \u20AC.bmp", "\"caf\xE9 \x80.bmp\"",
       "\"caf\u00E9 \u20AC.bmp\""},
      {command::kInsertAbsolutePath, "/srv/\u00E9t\u00E9/caf\u00E9.bmp",
       "\"/srv/\xE9t\xE9/caf\xE9.bmp\"", "\"/srv/\u00E9t\u00E9/caf\u00E9.bmp\""},
      {command::kInsertInclude, "/srv/lib \u00E9.zra", "#include lib \xE9.zra",
       "#include lib \u00E9.zra"},
      // Only the name goes into these two: the folder may hold anything.
      {command::kInsertFileName, "/srv/\u041C\u0438\u0440/map.bmp", "\"map.bmp\"", "\"map.bmp\""},
      {command::kInsertFileName, "/srv/\u041C\u0438\u0440.bmp", "", ""},
      {command::kInsertAbsolutePath, "/srv/\u041C\u0438\u0440/map.bmp", "", ""},
      {command::kInsertInclude, "/srv/\u041C\u0438\u0440.zra", "", ""},
  };
  // One window serves all the cases, so the clipboard, the messages and the status are set back
  // each round. Otherwise a refused name could pass on what the case before it left behind.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    platform_.clipboard = "before";
    platform_.messages.clear();
    window().SetStatus(0, "status before");
    platform_.file_answers = {c.path};
    Command(c.id);
    if (c.snippet.empty()) {
      EXPECT_EQ(platform_.clipboard, "before");
      EXPECT_EQ(Status(0), "status before");
      ASSERT_EQ(platform_.messages.size(), 1u);
      EXPECT_EQ(platform_.messages[0].icon, MessageIcon::kStop);
      // The message must name the file by its last part, even when the folder is what has no
      // Windows-1252 form: for the absolute path to map.bmp it looks for "map.bmp".
      EXPECT_NE(platform_.messages[0].text.find(c.path.substr(c.path.rfind('/') + 1)),
                std::string::npos);
    } else {
      // The two differ in bytes for the same name: e acute is the single byte E9 on the clipboard
      // but two UTF-8 bytes in the status bar.
      EXPECT_EQ(platform_.clipboard, c.snippet);
      EXPECT_EQ(Status(0), "Clipboard  " + c.shown);
      EXPECT_TRUE(platform_.messages.empty());
    }
  }
}

TEST_F(InsertCommandsTest, ACancelledRequesterChangesNothing) {
  platform_.clipboard = "before";
  window().SetStatus(0, "status before");
  // No answers are queued here, so each of the five requesters comes back cancelled.
  for (int id : {command::kInsertColour, command::kInsertFont, command::kInsertFileName,
                 command::kInsertAbsolutePath, command::kInsertInclude}) {
    Command(id);
  }
  EXPECT_EQ(platform_.clipboard, "before");
  EXPECT_EQ(Status(0), "status before");
  EXPECT_EQ(editor().Text(), "print 1");
}

TEST_F(InsertCommandsTest, TheStatusShowsWhatTheClipboardGivesBack) {
  platform_.clipboard = "old";
  // The fake clipboard now refuses new text and keeps "old". The status can only show "old" if it
  // is read back after the write and not taken from the snippet.
  platform_.clipboard_fails = true;
  platform_.colour_answers.push_back(0);
  Command(command::kInsertColour);
  EXPECT_EQ(Status(0), "Clipboard  old");
}

TEST_F(InsertCommandsTest, CommandsMenuItemsPublishTheirWordBlankIncluded) {
  // These ids are the word's table slot plus 200: slot 510 gives 710, 346 gives 546 and 686 gives
  // 886. The second word ends in a blank, which must survive the trip through the menu to the
  // clipboard.
  for (const auto& [id, word] :
       std::vector<std::pair<int, std::string>>{{710, "SET CAMERA ROTATION XYZ"},
                                                {546, "MAKE STATIC COLLISION BOX "},
                                                {886, "PERFORM CHECKLIST FOR NET CONNECTIONS"}}) {
    SCOPED_TRACE(word);
    QAction* item = CommandsMenuItem(id);
    ASSERT_NE(item, nullptr);
    item->trigger();
    Pump();
    ExpectPublished(word);
  }
}

}  // namespace
}  // namespace zorbic
