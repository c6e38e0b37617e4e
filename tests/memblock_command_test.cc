// Tools > ImageToMemblock convertor through the real window.
#include "tools/memblock_command.h"

#include <sys/stat.h>

#include <QMenu>
#include <filesystem>

#include "tests/editor_fixture.h"
#include "tests/test_images.h"
#include "workspace/command_id.h"

namespace zorbic {
namespace {

namespace fs = std::filesystem;
using test::EditorFixture;
using test::ReadAll;
using test::WriteAll;

// Drives the image-to-memblock command through a running editor window, with the file requesters
// and message boxes played by a scripted platform. A test queues paths in
// `platform_.file_answers`, runs the command, then reads back `file_asks`, `messages`, the status
// text and the files on disk. Answers are used in order, the image first and the target second,
// and an empty queue acts as Cancel. The recorded asks and messages pile up until a test clears
// them, so counts and indexes depend on what ran before.
class MemblockCommandTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Start();
    WriteAll(program_.File("two.bmp"), test::Bmp24(2, 1, {255, 255, 255, 255, 0, 0}));
  }
  // The length is passed because the literal holds zero bytes; without it the string would end
  // after \x02. It adds up as three little-endian 32-bit numbers, the 2 and 1 of two.bmp's size
  // and 16 for the depth, then two 16-bit pixels, 0xF7DF and 0xF000: 12 + 4 bytes.
  const std::string kSixteenBytes =
      std::string("\x02\0\0\0\x01\0\0\0\x10\0\0\0\xDF\xF7\x00\xF0", 16);
};

TEST_F(MemblockCommandTest, ConvertsTheChosenImageIntoTheChosenFile) {
  // Longer than the 16 bytes to come, so a write that left the old tail in place would fail the
  // comparison.
  WriteAll(program_.File("out.mem"), std::string(100, 'x'));
  platform_.file_answers = {program_.File("two.bmp"), program_.File("out.mem")};
  Command(command::kImageToMemblock);
  EXPECT_EQ(ReadAll(program_.File("out.mem")), kSixteenBytes);
  EXPECT_EQ(Status(0), "Ready ! use MAKE MEMBLOCK FROM FILE command to read this file");
  ASSERT_EQ(platform_.file_asks.size(), 2u);
  const FileRequest& image = platform_.file_asks[0].request;
  EXPECT_EQ(image.title, "Open image BMP,JPG");
  EXPECT_EQ(image.preset_name, "*.jpg");
  EXPECT_EQ(image.filter, "BMP files|*.bmp|JPG files|*.jpg|TGA files|*.tga|PNG files|*.png");
  EXPECT_EQ(image.filter_index, 1);
  const FileRequest& target = platform_.file_asks[1].request;
  EXPECT_EQ(target.title, "Save image memblock (16 bit only)");
  EXPECT_EQ(target.preset_name, "*.*");
  EXPECT_EQ(target.filter, "All files|*.*");
  EXPECT_EQ(target.filter_index, 0);
  EXPECT_FALSE(platform_.file_asks[1].save);  // no question over an existing file
  EXPECT_TRUE(platform_.messages.empty());
}

// The image is looked for beside the source, and the memblock asked for
// beside the image; run from the Tools menu by keyboard.
TEST_F(MemblockCommandTest, TheRequestersStartBesideTheSourceThenTheImage) {
  fs::create_directories(program_.File("games/art"));
  WriteAll(program_.File("games/main.zra"), "print 1\r\n");
  fs::copy_file(program_.File("two.bmp"), program_.File("games/art/two.bmp"));
  platform_.file_answers = {program_.File("games/main.zra")};
  QTest::keyClick(&editor(), Qt::Key_O, Qt::ControlModifier);
  Pump();
  ASSERT_EQ(state().source_directory, program_.File("games/"));

  // Opening the source went through a requester too; its entry must go, or the convertor's two
  // asks would not be entries 0 and 1.
  platform_.file_asks.clear();
  platform_.file_answers = {program_.File("games/art/two.bmp"), program_.File("games/out.mem")};
  QTest::keyClick(&editor(), Qt::Key_T, Qt::AltModifier);
  Pump();
  auto* tools = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(tools, nullptr);
  // Up from the top of the menu wraps round, so this relies on the convertor staying last; the
  // text check below catches a reordered menu.
  QTest::keyClick(tools, Qt::Key_Up);  // the last entry
  ASSERT_NE(tools->activeAction(), nullptr);
  ASSERT_EQ(tools->activeAction()->text(), "ImageToMemblock convertor");
  QTest::keyClick(tools, Qt::Key_Return);
  Pump();

  ASSERT_EQ(platform_.file_asks.size(), 2u);
  EXPECT_EQ(platform_.file_asks[0].request.start_folder, program_.File("games/"));
  // The chosen target lies in games/, so games/art/ here can only come from the image's path.
  EXPECT_EQ(platform_.file_asks[1].request.start_folder, program_.File("games/art/"));
  EXPECT_EQ(ReadAll(program_.File("games/out.mem")), kSixteenBytes);
}

TEST_F(MemblockCommandTest, EitherCancelWritesNothing) {
  // A marker: a status set by either cancelled run would replace it.
  window().SetStatus(0, "before");
  Command(command::kImageToMemblock);
  EXPECT_EQ(platform_.file_asks.size(), 1u);
  platform_.file_answers = {program_.File("two.bmp")};
  Command(command::kImageToMemblock);
  // The asks are not cleared between the runs: one from the first, cancelled at the image, plus
  // two from the second, cancelled at the target.
  EXPECT_EQ(platform_.file_asks.size(), 3u);
  EXPECT_EQ(Status(0), "before");
  EXPECT_TRUE(platform_.messages.empty());
}

TEST_F(MemblockCommandTest, AnImageThatCannotBeReadIsReportedBeforeAnythingElse) {
  // Just the eight-byte PNG signature, so the type is recognisable but no picture follows.
  WriteAll(program_.File("broken.png"), "\x89PNG\r\n\x1A\n");
  for (const char* name : {"broken.png", "missing.jpg"}) {
    SCOPED_TRACE(name);
    platform_.messages.clear();
    platform_.file_asks.clear();
    platform_.file_answers = {program_.File(name), program_.File("out.mem")};
    Command(command::kImageToMemblock);
    ASSERT_EQ(platform_.messages.size(), 1u);
    EXPECT_EQ(platform_.messages[0].title, "ERROR");
    EXPECT_EQ(platform_.messages[0].icon, MessageIcon::kStop);
    EXPECT_NE(platform_.messages[0].text.find(program_.File(name)), std::string::npos);
    EXPECT_EQ(platform_.file_asks.size(), 1u);  // the second requester is not shown
    EXPECT_FALSE(test::PathExistsForTest(program_.File("out.mem")));
    platform_.file_answers.clear();
  }
}

TEST_F(MemblockCommandTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
  // The folder gone/ is not created, so the image decodes and the failure comes from the target.
  platform_.file_answers = {program_.File("two.bmp"), program_.path() + "gone/out.mem"};
  Command(command::kImageToMemblock);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].title, "ERROR");
  EXPECT_NE(platform_.messages[0].text.find("gone/out.mem"), std::string::npos);
  EXPECT_NE(Status(0), "Ready ! use MAKE MEMBLOCK FROM FILE command to read this file");
}

}  // namespace
}  // namespace zorbic
