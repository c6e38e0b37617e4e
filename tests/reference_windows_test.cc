// The reference pictures pixel by pixel, the picture window's placement, and
// the five reference commands run on the real main window.
#include "tools/reference_windows.h"

#include <sys/stat.h>

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/paths.h"
#include "resources/pictures.h"
#include "tests/editor_fixture.h"

namespace zorbic {
namespace {

// Both constants carry full alpha, as qRgb sets it, so they match what pixel() returns for an
// opaque image. The charts are compared with them exactly; the About picture has many shades and
// is judged by thresholds instead.
constexpr QRgb kPaper = qRgb(176, 213, 239);
constexpr QRgb kInk = qRgb(0, 0, 0);

// Only exact black counts, so a blended edge pixel would be taken for paper. The caller keeps x
// and y inside the image.
bool IsInk(const QImage& image, int x, int y) { return image.pixel(x, y) == kInk; }

// Bounding box of the ink inside `area`; empty when there is none.
QRect InkBounds(const QImage& image, QRect area) {
  // A default QRect is null, and uniting it with a rectangle gives that rectangle, so the first
  // ink pixel starts the box. Ink at (3,5) and (7,6) gives left 3, right 7, top 5, bottom 6.
  QRect bounds;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (IsInk(image, x, y)) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

std::string Describe(QRect r) {
  // A null rectangle has its right edge at -1, so it gets words of its own. The scan-code test
  // compares this text with "no ink", so that a failure prints where the stray ink lies.
  if (r.isEmpty()) return "no ink";
  return "ink x " + std::to_string(r.left()) + "-" + std::to_string(r.right()) + ", y " +
         std::to_string(r.top()) + "-" + std::to_string(r.bottom());
}

TEST(PicturesTest, ChartsAre590By460InExactlyTheTwoChartColours) {
  for (const QImage* chart : {&CharacterCodeChart(), &ScanCodeChart()}) {
    SCOPED_TRACE(chart == &CharacterCodeChart() ? "character chart" : "scan-code chart");
    EXPECT_EQ(chart->size(), QSize(590, 460));
    std::set<QRgb> colours;
    for (int y = 0; y < chart->height(); ++y) {
      for (int x = 0; x < chart->width(); ++x) colours.insert(chart->pixel(x, y));
    }
    // Set equality checks both ways: a third colour fails, and so does a chart that lacks one of
    // the two.
    EXPECT_EQ(colours, (std::set<QRgb>{kPaper, kInk}));
  }
}

TEST(PicturesTest, PicturesAreBuiltOnce) {
  EXPECT_EQ(&CharacterCodeChart(), &CharacterCodeChart());
  // Images that share their data have the same cacheKey, while a newly built one gets a new key,
  // so equal keys show that the second call did not draw again.
  EXPECT_EQ(AboutPicture().cacheKey(), AboutPicture().cacheKey());
}

TEST(CharacterChartTest, SevenOnePixelLinesRunFrom8To420) {
  const QImage& chart = CharacterCodeChart();
  for (int j = 0; j < 7; ++j) {
    // The lines stand at x 67, 142, 217 and so on to 517, and part the eight columns of 32 codes.
    const int x = 67 + 75 * j;
    SCOPED_TRACE("line at x " + std::to_string(x));
    for (int y = 8; y <= 420; ++y) ASSERT_TRUE(IsInk(chart, x, y)) << "y " << y;
    EXPECT_FALSE(IsInk(chart, x, 7));
    EXPECT_FALSE(IsInk(chart, x, 421));
    // The two pixel columns on each side must be blank over the whole height of 460. This proves
    // the line one pixel wide and also keeps glyphs and numbers away from it.
    for (int dx : {-2, -1, 1, 2}) {
      EXPECT_TRUE(InkBounds(chart, QRect(x + dx, 0, 1, 460)).isEmpty()) << "dx " << dx;
    }
  }
}

// Codes drawn as a solid block. 145 and 146 are in neither this list nor the next, so for them the
// test asks only for some ink, as for the printable codes.
bool ShowsBar(int code) {
  return code <= 7 || code == 12 || code == 13 || (code >= 15 && code <= 31) || code == 127 ||
         (code >= 128 && code <= 144) || (code >= 147 && code <= 159);
}
// Codes whose glyph place stays blank. Their number is still drawn, and the digit checks below run
// for them too.
bool ShowsNoInk(int code) {
  return (code >= 8 && code <= 11) || code == 14 || code == 32 || code == 160;
}

TEST(CharacterChartTest, EveryCodeShowsItsGlyphAndItsNumberRightAligned) {
  const QImage& chart = CharacterCodeChart();
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    // Codes run down the columns, 32 to each. Code 65 is in column 2, row 1: top 23, glyph_x 158,
    // digits_end 198.
    const int column = code / 32;
    const int top = 10 + 13 * (code % 32);
    const int glyph_x = 8 + 75 * column;
    const int digits_end = 48 + 75 * column;
    // Accents rise above the capitals, tails hang below the base line.
    const QRect glyph = InkBounds(chart, QRect(glyph_x - 1, top - 3, 10, 16));
    // The search area starts one pixel left of the glyph's place, so ink that strays to the left
    // is seen and fails the check on glyph.left().
    if (ShowsNoInk(code)) {
      EXPECT_TRUE(glyph.isEmpty()) << Describe(glyph);
    } else {
      EXPECT_FALSE(glyph.isEmpty());
      EXPECT_GE(glyph.left(), glyph_x) << Describe(glyph);
    }
    if (ShowsBar(code)) {
      // A solid block as tall as a capital (rows clear of the neighbours'
      // accents and tails).
      const QRect bar = InkBounds(chart, QRect(glyph_x - 1, top - 1, 10, 12));
      EXPECT_EQ(bar.top(), top) << Describe(bar);
      EXPECT_GE(bar.height(), 8) << Describe(bar);
      EXPECT_GE(bar.width(), 5) << Describe(bar);
      // The bounding box alone would also fit a frame or a letter, so each pixel in it must be
      // ink. ASSERT stops at the first hole instead of reporting hundreds.
      for (int y = bar.top(); y <= bar.bottom(); ++y) {
        for (int x = bar.left(); x <= bar.right(); ++x) {
          ASSERT_TRUE(IsInk(chart, x, y)) << "hole at " << x << "," << y;
        }
      }
    }
    // The number, one 7-pixel cell per digit, ends just before 48 + 75k
    // and sits on the glyph's line.
    const QRect digits =
        InkBounds(chart, QRect(glyph_x + 10, top - 3, digits_end + 5 - glyph_x - 10, 16));
    // The digit count sets where the number may begin. Code 65 has two digits and digits_end 198:
    // its right edge must lie in 195 to 197 and its left edge in 184 to 190. The area searched
    // runs to digits_end + 4, so a number that runs too far is noticed.
    const int count = code < 10 ? 1 : code < 100 ? 2 : 3;
    ASSERT_FALSE(digits.isEmpty());
    EXPECT_GE(digits.right(), digits_end - 3) << Describe(digits);
    EXPECT_LT(digits.right(), digits_end) << Describe(digits);
    EXPECT_GE(digits.left(), digits_end - 7 * count) << Describe(digits);
    EXPECT_LT(digits.left(), digits_end - 7 * (count - 1)) << Describe(digits);
    EXPECT_GE(digits.top(), top - 1) << Describe(digits);
    EXPECT_LE(digits.bottom(), top + 9) << Describe(digits);
  }
}

TEST(CharacterChartTest, CapitalsStandOnTheRowLines) {
  const QImage& chart = CharacterCodeChart();
  // 'A' and 'R' follow '@' and 'Q', whose tails reach down to their row.
  for (char letter : std::string_view("BCDEFGHIJKLMNOPSTUVWXYZ")) {
    SCOPED_TRACE(std::string("letter ") + letter);
    // For 'B', code 66, this gives column 2, row 2 and top 36, so the letter must fill rows 36 to
    // 44, nine in all.
    const int top = 10 + 13 * (letter % 32);
    const QRect glyph = InkBounds(chart, QRect(8 + 75 * (letter / 32) - 1, top - 2, 10, 12));
    EXPECT_EQ(glyph.top(), top) << Describe(glyph);
    EXPECT_EQ(glyph.bottom(), top + 8) << Describe(glyph);
  }
  // 'A' is a letter, not a block.
  const QRect a = InkBounds(chart, QRect(8 + 75 * 2, 10 + 13, 9, 9));
  // A block 7 wide and 9 high would already reach 63, so the box of the letter has to be smaller.
  EXPECT_LT(a.width() * a.height(), 63);
  // The strokes of an 'A' meet at the top middle, which leaves the corner of its box blank; a
  // block would have ink there.
  EXPECT_FALSE(IsInk(chart, a.left(), a.top())) << Describe(a);
}

TEST(ScanCodeChartTest, HoldsTheEightyFourEntriesInAscendingOrder) {
  const auto entries = ScanCodeEntries();
  ASSERT_EQ(entries.size(), 84u);
  // Strictly ascending also rules out a code that appears twice.
  for (size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].code, entries[i].code);
  // The index falls behind the code wherever codes are left out: 11 is at index 9, but 14 is at
  // 10, because 12 and 13 are missing. Code 82 at index 68 leaves room for exactly twelve gaps
  // after code 2, and the list of missing codes below names them all.
  const std::pair<size_t, const char*> spots[] = {
      {0, "(2)=\"1\""},           {9, "(11)=\"0\""},
      {10, "(14)=\"Backspace\""}, {20, "(24)=\"O\""},
      {23, "(29)=\"L Ctrl\""},    {45, "(59)=\"F 1\""},
      {54, "(68)=\"F 10\""},      {56, "(70)=\"Scroll Lock\""},
      {57, "(71)=\"7Num\""},      {60, "(74)=\"-\""},
      {68, "(82)=\"0Num\""},      {69, "(156)=\"R Enter\""},
      {71, "(181)=\"/\""},        {83, "(211)=\"Del\""},
  };
  for (const auto& [index, text] : spots) EXPECT_EQ(ScanCodeEntryText(entries[index]), text);
  for (int missing : {1, 12, 13, 26, 27, 39, 40, 41, 43, 51, 52, 53, 58, 83}) {
    EXPECT_TRUE(std::none_of(entries.begin(), entries.end(), [missing](const ScanCodeEntry& e) {
      return e.code == missing;
    })) << missing;
  }
}

TEST(ScanCodeChartTest, EntriesStartAtTheirColumnsTwentyPixelsApart) {
  const QImage& chart = ScanCodeChart();
  // These three areas are the margins. The rows start at y 8 and the last one starts at 408, so
  // its ink may reach y 420 and no further.
  EXPECT_EQ(Describe(InkBounds(chart, QRect(0, 0, 55, 460))), "no ink") << "left of x 55";
  EXPECT_EQ(Describe(InkBounds(chart, QRect(0, 0, 590, 8))), "no ink") << "above y 8";
  EXPECT_EQ(Describe(InkBounds(chart, QRect(0, 421, 590, 39))), "no ink") << "below y 420";
  for (int i = 0; i < 84; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    // Each column holds 21 entries. Entry 45 is in column 2, row 3, at x 295 and y 68; the last,
    // entry 83, is at x 415 and y 408.
    const int x = 55 + 120 * (i / 21);
    const int top = 8 + 20 * (i % 21);
    const QRect ink = InkBounds(chart, QRect(x, top, 120, 20));
    // The parentheses reach from the line's top about 13 pixels down.
    EXPECT_LE(ink.left(), x + 2) << Describe(ink);
    // The search area begins at top, so this fails when the line sits lower; ink of the first row
    // that sits higher is caught by the margin check above y 8.
    EXPECT_EQ(ink.top(), top) << Describe(ink);
    EXPECT_GE(ink.bottom(), top + 11) << Describe(ink);
    EXPECT_LE(ink.bottom(), top + 12) << Describe(ink);
    // Room is left before the next column.
    EXPECT_LT(ink.right(), x + 117) << Describe(ink);
  }
}

TEST(AboutPictureTest, FourCentredLinesOfShadowedTextOnAMottledBackground) {
  const QImage& about = AboutPicture();
  // The loops below read fixed coordinates up to 319 and 99, so a picture of another size must end
  // the test here.
  ASSERT_EQ(about.size(), QSize(320, 100));
  EXPECT_EQ(about.format(), QImage::Format_Indexed8);
  EXPECT_LE(about.colorCount(), 256);

  // Grey 130 parts text from background: the text colour (60, 57, 57) has a grey value of 58, the
  // background mean (170, 215, 220) one of 200.
  auto dark = [&](int x, int y) { return qGray(about.pixel(x, y)) < 130; };
  auto dark_bounds = [&](int top, int bottom) {
    QRect bounds;
    for (int y = top; y <= bottom; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (dark(x, y)) bounds |= QRect(x, y, 1, 1);
      }
    }
    return bounds;
  };

  // Background: the rows above the first line and below the last.
  std::set<QRgb> shades;
  double red = 0, green = 0, blue = 0;
  int count = 0;
  for (int y : {0, 1, 2, 3, 4, 5, 6, 94, 95, 96, 97, 98, 99}) {
    for (int x = 0; x < 320; ++x) {
      const QRgb c = about.pixel(x, y);
      shades.insert(c);
      red += qRed(c), green += qGreen(c), blue += qBlue(c), ++count;
      // The distances of the three channels are added up, so (180, 225, 230) is 30 away and
      // passes. Single pixels may stray this far, while the means checked below must stay within 8
      // for each channel.
      ASSERT_LT(std::abs(qRed(c) - 170) + std::abs(qGreen(c) - 215) + std::abs(qBlue(c) - 220), 60)
          << x << "," << y;
    }
  }
  EXPECT_GE(shades.size(), 10u) << "mottled, not flat";
  EXPECT_NEAR(red / count, 170, 8);
  EXPECT_NEAR(green / count, 215, 8);
  EXPECT_NEAR(blue / count, 220, 8);
  // Rows 0 to 7 and 93 to 99 lie outside what the bands below allow: the first may start at 8 and
  // the last may end at 92.
  EXPECT_TRUE(dark_bounds(0, 7).isEmpty());
  EXPECT_TRUE(dark_bounds(93, 99).isEmpty());

  struct Band {
    int top, bottom;
  };
  const Band bands[] = {{10, 21}, {31, 47}, {52, 69}, {75, 89}};
  for (const Band& band : bands) {
    SCOPED_TRACE("line from y " + std::to_string(band.top));
    // Two more rows on each side let a line sit slightly off its place. The bands are far enough
    // apart that these areas never overlap; the closest pair searches up to y 49 and from y 50.
    const QRect ink = dark_bounds(band.top - 2, band.bottom + 2);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.top(), band.top, 2);
    EXPECT_NEAR(ink.bottom(), band.bottom, 3);
    EXPECT_NEAR(ink.center().x(), 160, 3) << Describe(ink);
    int text = 0, shadow = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
      for (int x = ink.left(); x <= ink.right(); ++x) {
        const QRgb c = about.pixel(x, y);
        if (std::abs(qRed(c) - 60) + std::abs(qGreen(c) - 57) + std::abs(qBlue(c) - 57) < 20) {
          ++text;
        }
        // Red must stand well above green. The background mean has less red than green and the
        // text colour only 3 more, so neither counts as shadow.
        if (qRed(c) > 90 && qRed(c) - qGreen(c) > 50) ++shadow;
      }
    }
    EXPECT_GT(text, 20) << "dark grey text";
    EXPECT_GT(shadow, 5) << "dark red shadow";
  }
}

// One row of the placement table. `outer` is the window's size with its frame, `screen` is in
// desktop coordinates and may start away from 0, and an empty `active` means that no window is
// active.
struct PlacementCase {
  const char* name;
  WindowPlacement where;
  QSize outer;
  QRect screen;
  std::optional<QRect> active;
  QPoint expected;
};

TEST(WindowPositionTest, FollowsThePlacementRules) {
  using enum WindowPlacement;
  const QRect screen(0, 0, 1024, 768);
  // The expected points follow from halving the two sizes separately and rounding each down. For
  // width 591 on a screen of 800 that is 400 - 295 = 105, where halving the difference of 209
  // would give 104. Over the active window it is 100 + 320 - 160 = 260. A negative result becomes
  // 0 for each axis on its own, but nothing holds the window back on the right or at the bottom.
  const PlacementCase cases[] = {
      {"centred on the screen", kCentredOnScreen, {596, 490}, screen, {}, {214, 139}},
      {"odd sizes halve downwards", kCentredOnScreen, {591, 461}, {0, 0, 800, 600}, {}, {105, 70}},
      {"bigger than the screen", kCentredOnScreen, {1100, 900}, screen, {}, {0, 0}},
      {"only wider than the screen", kCentredOnScreen, {1100, 100}, screen, {}, {0, 334}},
      {"a second screen", kCentredOnScreen, {320, 100}, {1024, 0, 1280, 1024}, {}, {1504, 462}},
      {"the active window does not matter",
       kCentredOnScreen,
       {320, 100},
       screen,
       QRect(0, 0, 100, 100),
       {352, 334}},
      {"over the active window",
       kCentredOverActiveWindow,
       {320, 100},
       screen,
       QRect(100, 50, 640, 480),
       {260, 240}},
      {"negative coordinates become 0",
       kCentredOverActiveWindow,
       {590, 460},
       screen,
       QRect(-200, -100, 300, 200),
       {0, 0}},
      {"only x negative",
       kCentredOverActiveWindow,
       {590, 460},
       screen,
       QRect(10, 300, 200, 100),
       {0, 120}},
      {"may leave the screen on the right",
       kCentredOverActiveWindow,
       {320, 100},
       screen,
       QRect(900, 700, 300, 200),
       {890, 750}},
      {"no active window: the screen centre",
       kCentredOverActiveWindow,
       {596, 490},
       screen,
       {},
       {214, 139}},
  };
  for (const PlacementCase& c : cases) {
    EXPECT_EQ(WindowPosition(c.where, c.outer, c.screen, c.active), c.expected) << c.name;
  }
}

// What a test saw of a picture window while it was open.
struct SeenWindow {
  bool found = false;
  QString title;
  QSize size, minimum, maximum;
  // This and main_enabled start with the value the test does not expect, so a field that was never
  // recorded cannot pass.
  bool has_parent = true;
  bool owned_by_main = false;  // the main window is its transient parent
  Qt::WindowFlags flags;
  bool main_enabled = true;
  QImage shown;
  QPoint position;
  QSize outer;
};

// Polls for a new visible window besides `main`, records it into `seen` and
// closes it with `close` (its close box by default). Gives up after about
// two seconds and closes whatever it finds then, so that a fault cannot
// leave the test waiting forever.
void WatchForPictureWindow(QObject* context, QWidget* main, SeenWindow* seen,
                           std::function<void(QWidget*)> close, int tries = 200) {
  // The command under test does not return until its window closes, so the look happens from a
  // timer inside that window's own event loop. The shot is tied to `context`: once that object is
  // gone, a pending shot no longer fires. `main` and `seen` are held as plain pointers and must
  // last as long as polling can go on.
  QTimer::singleShot(10, context, [=] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget == main || widget->windowType() != Qt::Dialog) continue;
      if (!widget->isVisible()) {
        // On the last try a hidden dialog is closed as well, since it could otherwise keep a modal
        // loop running.
        if (tries == 0) widget->close();
        continue;
      }
      // Everything is recorded before the window is closed, because its state is of no use
      // afterwards and the widget may be gone.
      seen->found = true;
      seen->title = widget->windowTitle();
      seen->size = widget->size();
      seen->minimum = widget->minimumSize();
      seen->maximum = widget->maximumSize();
      seen->has_parent = widget->parentWidget() != nullptr;
      seen->owned_by_main = widget->windowHandle() != nullptr &&
                            widget->windowHandle()->transientParent() == main->windowHandle();
      seen->flags = widget->windowFlags();
      seen->main_enabled = main->isEnabled();
      seen->shown = widget->grab().toImage();
      seen->position = widget->frameGeometry().topLeft();
      seen->outer = widget->frameGeometry().size();
      close(widget);
      return;
    }
    // Each try arms one new single shot with one try fewer. From 200 down to 0 at 10 ms each this
    // makes the two seconds; at 0 nothing is armed and `found` stays false.
    if (tries > 0) WatchForPictureWindow(context, main, seen, close, tries - 1);
  });
}

void CloseBox(QWidget* window) { window->close(); }

// One picture command with what it must show. `picture` is a function rather than an image, so the
// picture is not built when the table is set up, only when a test asks for it.
struct CommandCase {
  const char* name;
  void (*command)(Workspace&);
  const char* title;
  const QImage& (*picture)();
  WindowPlacement where;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class PictureCommandTest : public test::EditorFixture,
                           public ::testing::WithParamInterface<CommandCase> {};

TEST_P(PictureCommandTest, OpensItsPictureWhileTheMainWindowWaits) {
  const CommandCase& c = GetParam();
  Start();
  SetText("first line\rsecond line\rthird line", 2);
  editor().SelectRange(1, 4, 1, 4);
  Pump();
  // Text and caret are read back here, not written out as constants, so the comparison at the end
  // shows only what the command changed.
  const std::string text = editor().Text();
  const int caret_line = editor().CaretLine(), caret_column = editor().CaretColumn();
  // Placement over the active window is checked against the main window's frame, which is right
  // only if the main window is the active one now.
  ASSERT_EQ(QApplication::activeWindow(), &window());
  const QRect main_frame = window().frameGeometry();
  const QRect screen = window().screen()->geometry();

  QObject watcher;
  SeenWindow seen;
  // The watcher must be armed before the command runs: a modal command leaves no later chance to
  // do it.
  WatchForPictureWindow(&watcher, &window(), &seen, CloseBox);
  c.command(session().workspace());

  ASSERT_TRUE(seen.found) << "no window opened";
  const QImage& picture = c.picture();
  EXPECT_EQ(seen.title, c.title);
  EXPECT_EQ(seen.size, picture.size());
  // Equal minimum and maximum sizes mean that the user cannot resize the window.
  EXPECT_EQ(seen.minimum, picture.size());
  EXPECT_EQ(seen.maximum, picture.size());
  // The window has no widget parent, yet the window system knows the main window as its owner
  // through the transient parent.
  EXPECT_FALSE(seen.has_parent);
  EXPECT_TRUE(seen.owned_by_main);
  EXPECT_TRUE(seen.flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(seen.flags & Qt::WindowTitleHint);
  EXPECT_TRUE(seen.flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(seen.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(seen.main_enabled);
  // Images of different formats do not compare equal, and the grabbed one need not have the
  // picture's format, so both are converted first.
  EXPECT_EQ(seen.shown.convertToFormat(QImage::Format_RGB32),
            picture.convertToFormat(QImage::Format_RGB32));
  // The frame size comes from the window as it was shown, since decorations differ between
  // desktops. The main frame is passed for each case; centring on the screen ignores it.
  EXPECT_EQ(seen.position, WindowPosition(c.where, seen.outer, screen, main_frame));

  // Closing the picture gave the main window back, untouched.
  EXPECT_TRUE(window().isEnabled());
  EXPECT_TRUE(window().isVisible());
  Pump();
  EXPECT_EQ(editor().Text(), text);
  EXPECT_EQ(editor().CaretLine(), caret_line);
  EXPECT_EQ(editor().CaretColumn(), caret_column);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(widget != &window() && widget->windowType() == Qt::Dialog) << "left over";
  }
  EXPECT_TRUE(platform_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PictureCommandTest,
    ::testing::Values(CommandCase{"CharacterChart", CharacterChartCommand, "ASCLL",
                                  CharacterCodeChart, WindowPlacement::kCentredOnScreen},
                      CommandCase{"ScanCodeChart", ScanCodeChartCommand, "SCANCODE", ScanCodeChart,
                                  WindowPlacement::kCentredOverActiveWindow},
                      CommandCase{"About", AboutCommand, "ABOUT", AboutPicture,
                                  WindowPlacement::kCentredOverActiveWindow}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

class ReferenceCommandTest : public test::EditorFixture {
 protected:
  void SetUp() override {
    // The base class must be set up first, because Start() builds on it.
    EditorFixture::SetUp();
    Start();
  }
};

TEST_F(ReferenceCommandTest, EscapeClosesThePictureWindowToo) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QObject watcher;
  SeenWindow seen;
  // The window is closed by the key alone here. If Escape did nothing, the watcher would already
  // have stopped and the command would not return.
  WatchForPictureWindow(&watcher, &window(), &seen,
                        [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  ShowPictureWindow("T", picture, WindowPlacement::kCentredOnScreen, &window());
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.size, QSize(40, 30));
  EXPECT_TRUE(window().isEnabled());
  EXPECT_TRUE(window().isVisible());
}

TEST_F(ReferenceCommandTest, HelpHandsThePageBesideTheCompilerToTheDesktop) {
  // The last case names its compiler without a folder, so its page is created and looked up
  // relative to the working folder, which must be the test's own.
  ASSERT_EQ(WorkingDirectory(), program_.path());
  // The page is always help/main.htm in the compiler's folder. The test never creates the compiler
  // itself; only its path matters. The folder with a space shows that the path is handed over
  // unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {program_.File(test::Native("z/zr.exe")), program_.File(test::Native("z/help/main.htm"))},
      {program_.File(test::Native("zorbic v1/zr.exe")),
       program_.File(test::Native("zorbic v1/help/main.htm"))},
      {"zr.exe", test::Native("help/main.htm")},  // from the working folder
  };
  for (const auto& [compiler, page] : cases) {
    SCOPED_TRACE(compiler);
    std::filesystem::create_directories(DirectoryPart(page));
    test::WriteAll(page, "<html></html>");
    // The fake platform collects calls, so the list is emptied for each case and must then hold
    // exactly one page.
    platform_.urls.clear();
    state().compiler_path = compiler;
    const std::string status = Status(0);
    HelpCommand(session().workspace());
    EXPECT_EQ(platform_.urls, std::vector<std::string>{page});
    EXPECT_TRUE(platform_.processes.empty());
    EXPECT_TRUE(platform_.messages.empty());
    EXPECT_EQ(Status(0), status);
  }
}

// The stand-in beside the program has no page: F1 says so rather than
// hand the desktop a page that is not there.
TEST_F(ReferenceCommandTest, F1WithoutAHelpPageSaysSo) {
  state().compiler_path = program_.File("zr.exe");
  // The key goes to the editor, so this covers the way from F1 to the help command as well.
  QTest::keyClick(&editor(), Qt::Key_F1);
  Pump();
  EXPECT_TRUE(platform_.urls.empty());
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].title, "ERROR");
  EXPECT_NE(platform_.messages[0].text.find("There is no help page " + program_.File("help")),
            std::string::npos)
      << platform_.messages[0].text;
  EXPECT_NE(platform_.messages[0].text.find("stand-in"), std::string::npos);
  EXPECT_EQ(platform_.messages[0].icon, MessageIcon::kStop);
}

TEST_F(ReferenceCommandTest, HelpFindsThePageInAnyCase) {
  using test::TempDir;
  using test::WriteAll;
  TempDir install;
  ASSERT_TRUE(test::MakeFolder(install.File("Help")));
  WriteAll(install.File("Help/Main.htm"), "<html></html>");
  state().compiler_path = install.File("ZR.EXE");
  HelpCommand(session().workspace());
#ifdef _WIN32
  // Windows itself finds a name in any case.
  ASSERT_EQ(platform_.urls.size(), 1u);
  // Either spelling of the path is accepted here, so both sides are lower-cased before they are
  // compared.
  EXPECT_EQ(QString::fromStdString(platform_.urls[0]).toLower(),
            QString::fromStdString(install.File(test::Native("Help/Main.htm"))).toLower());
#else
  // The compiler path is in capitals and the folder in mixed case, and the result must carry the
  // names exactly as they are on disk.
  EXPECT_EQ(platform_.urls, std::vector<std::string>{install.File("Help/Main.htm")});
#endif
}

TEST_F(ReferenceCommandTest, MailOpensANewMessageToTheContactAddress) {
  MailCommand(session().workspace());
  // Adjacent string literals are joined at compile time, so ZORBIC_CONTACT_EMAIL has to be a
  // string literal, not a variable.
  EXPECT_EQ(platform_.urls,
            std::vector<std::string>{"mailto:" ZORBIC_CONTACT_EMAIL "?Subject=ZORBICIDE"});
  EXPECT_TRUE(platform_.processes.empty());
  EXPECT_TRUE(platform_.messages.empty());
}

// Without xdg-open the desktop takes neither; the user is told which page
// or link did not open, instead of nothing happening.
TEST_F(ReferenceCommandTest, AnErrorBoxNamesWhatTheDesktopCouldNotOpen) {
  // The fake platform now reports failure but still records each address, which lets the loop
  // below compare the attempt with the message.
  platform_.urls_open = false;
  std::filesystem::create_directories(program_.File("z/help"));
  test::WriteAll(program_.File("z/help/main.htm"), "<html></html>");
  state().compiler_path = program_.File(test::Native("z/zr.exe"));
  HelpCommand(session().workspace());
  MailCommand(session().workspace());
  ASSERT_EQ(platform_.messages.size(), 2u);
  // In the order of the two commands above, so that index i matches both the recorded address and
  // its error box.
  const std::string opened[] = {program_.File(test::Native("z/help/main.htm")),
                                "mailto:" ZORBIC_CONTACT_EMAIL "?Subject=ZORBICIDE"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(platform_.urls[i], opened[i]);
    EXPECT_EQ(platform_.messages[i].title, "ERROR");
    EXPECT_NE(platform_.messages[i].text.find(opened[i]), std::string::npos)
        << platform_.messages[i].text;
    EXPECT_EQ(platform_.messages[i].icon, MessageIcon::kStop);
    EXPECT_EQ(platform_.messages[i].buttons, MessageButtons::kOk);
  }
}

}  // namespace
}  // namespace zorbic
