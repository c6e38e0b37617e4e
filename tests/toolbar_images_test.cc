// The toolbar pictures: size and the 16-colour limit, a few facts about each
// picture that a slipped character in its grid would break, and the choice
// between the theme's icon and our own.
#include "resources/toolbar_images.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

namespace zorbic {
namespace {

// Holds only while kHelp is the last enumerator and the values run from 0 without gaps, because
// the loops below cast each number under this count back to StandardImage.
constexpr int kStandardCount = static_cast<int>(StandardImage::kHelp) + 1;

struct Named {
  std::string name;
  QImage image;
};

// The names go into SCOPED_TRACE, so a failure tells which picture it belongs to.
std::vector<Named> AllPictures() {
  std::vector<Named> all;
  for (int n = 1; n <= 9; ++n) {
    all.push_back({"built-in " + std::to_string(n), BuiltInToolbarImage(n)});
  }
  for (int i = 0; i < kStandardCount; ++i) {
    all.push_back(
        {"standard " + std::to_string(i), OwnStandardImage(static_cast<StandardImage>(i))});
  }
  return all;
}

using PixelTest = std::function<bool(QRgb)>;

// The named colour tests below build on this, so a transparent pixel never passes as black or
// white whatever its colour channels hold.
bool Opaque(QRgb c) { return qAlpha(c) == 255; }
bool IsRed(QRgb c) { return Opaque(c) && qRed(c) >= 0xc0 && qGreen(c) < 0x40 && qBlue(c) < 0x40; }
bool IsGreen(QRgb c) { return Opaque(c) && qGreen(c) >= 0x60 && qRed(c) < 0x40 && qBlue(c) < 0x40; }
bool IsBrightGreen(QRgb c) { return IsGreen(c) && qGreen(c) >= 0xe0; }
// Overlaps IsGreen, since a green of 0x80 without red or blue passes both, but not IsBrightGreen,
// which starts at 0xe0 while this stops below 0xa0.
bool IsDarkGreen(QRgb c) {
  return Opaque(c) && qRed(c) < 0x20 && qBlue(c) < 0x20 && qGreen(c) >= 0x20 && qGreen(c) < 0xa0;
}
bool IsYellow(QRgb c) {
  return Opaque(c) && qRed(c) >= 0xe0 && qGreen(c) >= 0xc0 && qBlue(c) < 0x80;
}
bool IsBlue(QRgb c) { return Opaque(c) && qBlue(c) >= 0x80 && qRed(c) < 0x40 && qGreen(c) < 0x40; }
bool IsMagenta(QRgb c) {
  return Opaque(c) && qRed(c) >= 0xc0 && qBlue(c) >= 0xc0 && qGreen(c) < 0x40;
}
// qGray weighs red, green and blue 11, 16 and 5 out of 32, so a pure blue of 0x80 comes to 20 and
// passes here as well as in IsBlue.
bool IsBlack(QRgb c) { return Opaque(c) && qGray(c) < 0x20; }
bool IsWhite(QRgb c) {
  return Opaque(c) && qRed(c) >= 0xf0 && qGreen(c) >= 0xf0 && qBlue(c) >= 0xf0;
}
// The three channels must be exactly equal, and the limits keep black and white out: 0xc0 in each
// passes, 0xff does not.
bool IsGrey(QRgb c) {
  return Opaque(c) && qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) >= 0x60 &&
         qRed(c) <= 0xe0;
}

// QRect::bottom() and right() name the last row and column inside the area, hence the <= in both
// loops. The area must lie within the image.
int Count(const QImage& image, const PixelTest& test, QRect area = QRect(0, 0, 16, 16)) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += test(image.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

// Ring 0 is the picture's edge, ring 1 the square from 1 to 14. The point (1, 0) is not on ring 1,
// because y lies outside that square although x equals the ring.
bool OnRing(int x, int y, int ring) {
  const int far = 15 - ring;
  const bool inside = x >= ring && x <= far && y >= ring && y <= far;
  return inside && (x == ring || x == far || y == ring || y == far);
}

// Runs of consecutive columns (or rows) of `area` that hold a pixel passing `test`.
int Runs(const QImage& image, const PixelTest& test, QRect area, bool by_column) {
  int runs = 0;
  bool previous = false;
  const int first = by_column ? area.left() : area.top();
  const int last = by_column ? area.right() : area.bottom();
  for (int i = first; i <= last; ++i) {
    // One column or row of the area at a time, over the area's full extent in the other direction.
    const QRect strip =
        by_column ? QRect(i, area.top(), 1, area.height()) : QRect(area.left(), i, area.width(), 1);
    const bool hit = Count(image, test, strip) > 0;
    // Counts only the step from a miss to a hit: strips of hit, hit, miss, hit give 2. As previous
    // starts out false, a run touching the area's first strip counts too.
    if (hit && !previous) ++runs;
    previous = hit;
  }
  return runs;
}

TEST(ToolbarImagesTest, EveryPictureIs16By16InAtMost16Colours) {
  for (const Named& picture : AllPictures()) {
    SCOPED_TRACE(picture.name);
    const QImage& image = picture.image;
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(16, 16));
    // Only an indexed image has a colour table to measure. The distinct pixel values are counted
    // below for every format.
    if (image.format() == QImage::Format_Indexed8) {
      EXPECT_LE(image.colorCount(), 16);
    }
    // The values include alpha, so a transparent pixel adds a colour of its own to the count.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    }
    EXPECT_LE(colours.size(), 16);
    EXPECT_GE(colours.size(), 3) << "a flat or nearly flat picture";
  }
}

// Numbers on both sides of the range give a null image, which is how a caller can tell that there
// is no such picture.
TEST(ToolbarImagesTest, OnlyNumbersOneToNineAreBuiltIn) {
  for (int n : {-1, 0, 10, 12}) EXPECT_TRUE(BuiltInToolbarImage(n).isNull()) << n;
}

TEST(ToolbarImagesTest, ButtonFacesAreRaised) {
  // Image 4's outer ring is its red frame, so its bevel starts one ring in.
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const QImage image = BuiltInToolbarImage(n);
    const int ring = n == 4 ? 1 : 0;
    // Light falls from the top left, so the corner, the left edge and the top edge must each be
    // brighter than their opposites. Image 4 compares (1, 1) with (14, 14), the others (0, 0) with
    // (15, 15).
    EXPECT_GT(qGray(image.pixel(ring, ring)), qGray(image.pixel(15 - ring, 15 - ring)));
    EXPECT_GT(qGray(image.pixel(ring, 8)), qGray(image.pixel(15 - ring, 8)));
    EXPECT_GT(qGray(image.pixel(8, ring)), qGray(image.pixel(8, 15 - ring)));
    EXPECT_TRUE(IsGrey(image.pixel(2, 2)));
    EXPECT_TRUE(IsGrey(image.pixel(13, 13)));
  }
}

TEST(ToolbarImagesTest, CheckSyntaxHasARedStrokeRisingToTheRight) {
  const QImage image = BuiltInToolbarImage(1);
  // Columns and rows 2 to 13, the area inside a bevel two pixels wide.
  const QRect face(2, 2, 12, 12);
  ASSERT_GE(Count(image, IsRed, face), 12);
  // Equal counts for the whole picture and for the face leave no red pixel outside the face.
  EXPECT_EQ(Count(image, IsRed), Count(image, IsRed, face)) << "red on the bevel";
  EXPECT_GT(Count(image, IsRed, QRect(2, 8, 6, 6)), 0) << "bottom left";
  EXPECT_GT(Count(image, IsRed, QRect(8, 2, 6, 6)), 0) << "top right";
  // With red in the other two corners, an empty top left and bottom right fix the direction of the
  // stroke: a mirrored picture would fail here.
  EXPECT_EQ(Count(image, IsRed, QRect(2, 2, 5, 5)), 0) << "top left";
  EXPECT_EQ(Count(image, IsRed, QRect(9, 9, 5, 5)), 0) << "bottom right";
}

TEST(ToolbarImagesTest, RunHasAGreenDotInTheMiddle) {
  const QImage image = BuiltInToolbarImage(2);
  // The square holds 16 pixels, so at most two may be something other than green. The four strips
  // below then keep green within columns and rows 3 to 12.
  EXPECT_GE(Count(image, IsGreen, QRect(6, 6, 4, 4)), 14);
  EXPECT_EQ(Count(image, IsGreen, QRect(0, 0, 16, 3)), 0);
  EXPECT_EQ(Count(image, IsGreen, QRect(0, 13, 16, 3)), 0);
  EXPECT_EQ(Count(image, IsGreen, QRect(0, 0, 3, 16)), 0);
  EXPECT_EQ(Count(image, IsGreen, QRect(13, 0, 3, 16)), 0);
}

TEST(ToolbarImagesTest, MakeExeShowsThreeBlackLetters) {
  const QImage image = BuiltInToolbarImage(3);
  const QRect face(2, 2, 12, 12);
  EXPECT_GE(Count(image, IsBlack, face), 30);
  // Three runs mean that at least one column without black separates each letter from the next.
  EXPECT_EQ(Runs(image, IsBlack, face, /*by_column=*/true), 3);
  // Both Es are one glyph: the face's first three columns match its last three.
  EXPECT_EQ(image.copy(2, 2, 3, 12), image.copy(11, 2, 3, 12));
  // Without this, three equal letters would pass both checks above.
  EXPECT_NE(image.copy(2, 2, 3, 12), image.copy(6, 2, 3, 12));
}

TEST(ToolbarImagesTest, MakeFinalExeIsMakeExeInARedFrame) {
  const QImage exe = BuiltInToolbarImage(3);
  const QImage final_exe = BuiltInToolbarImage(4);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (OnRing(x, y, 0)) {
        EXPECT_TRUE(IsRed(final_exe.pixel(x, y))) << x << "," << y;
      } else {
        // Inside the frame the two pictures must match pixel for pixel, so a change to image 3 has
        // to be made in image 4 too.
        EXPECT_EQ(final_exe.pixel(x, y), exe.pixel(x, y)) << x << "," << y;
      }
    }
  }
  // Red must tell the two buttons apart, so the plain one may have none at all.
  EXPECT_EQ(Count(exe, IsRed), 0);
}

TEST(ToolbarImagesTest, InsertColourIsAYellowPaletteWithColourSpots) {
  const QImage image = BuiltInToolbarImage(5);
  EXPECT_GE(Count(image, IsYellow), 60);
  for (const PixelTest& spot : std::vector<PixelTest>{IsMagenta, IsGreen, IsRed, IsBlue}) {
    const int count = Count(image, spot);
    // The lower limit finds a missing spot, the upper one a spot that has spread into the palette.
    EXPECT_GE(count, 2);
    EXPECT_LE(count, 12);
  }
  for (QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)}) {
    EXPECT_LT(qGray(image.pixel(corner)), 0x40);
  }
}

TEST(ToolbarImagesTest, InsertFontIsAnOutlinedGreySOnBlack) {
  const QImage image = BuiltInToolbarImage(6);
  ASSERT_GE(Count(image, IsGrey), 30);
  int unmatched = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const QRgb c = image.pixel(x, y);
      if (OnRing(x, y, 0)) {
        EXPECT_TRUE(IsBlack(c)) << x << "," << y;
      }
      // The outline keeps every grey pixel off the black ground.
      if (IsGrey(c)) {
        // Grey pixels lie off the outer ring as long as the check above holds, so all four
        // neighbours are inside the picture.
        for (QPoint n : {QPoint(x - 1, y), QPoint(x + 1, y), QPoint(x, y - 1), QPoint(x, y + 1)}) {
          EXPECT_FALSE(IsBlack(image.pixel(n))) << x << "," << y;
        }
      }
      // An S turned half round is still an S.
      unmatched += IsBlack(c) != IsBlack(image.pixel(15 - x, 15 - y)) ? 1 : 0;
    }
  }
  // The loop meets each mismatched pair twice, once from either end, so 16 allows eight pairs that
  // differ.
  EXPECT_LE(unmatched, 16);
  // Not an O or an 8: the upper bowl opens to the right, the lower to the left.
  EXPECT_TRUE(IsBlack(image.pixel(13, 5)));
  EXPECT_FALSE(IsBlack(image.pixel(2, 5)));
  EXPECT_TRUE(IsBlack(image.pixel(2, 10)));
  EXPECT_FALSE(IsBlack(image.pixel(13, 10)));
}

TEST(ToolbarImagesTest, GotoPicturesShareTheirGoAndDifferBelow) {
  const QImage function = BuiltInToolbarImage(7);
  const QImage label = BuiltInToolbarImage(8);
  const QImage line = BuiltInToolbarImage(9);
  // Rows 0 to 6 here and rows 7 to 15 in the next area, so the two share no row and together cover
  // the picture.
  const QRect go(0, 0, 16, 7);
  const QRect below(0, 7, 16, 9);
  EXPECT_EQ(function.copy(go), label.copy(go));
  EXPECT_EQ(function.copy(go), line.copy(go));
  EXPECT_GE(Count(function, IsGrey, go), 20);
  EXPECT_EQ(Runs(function, IsGrey, go, /*by_column=*/true), 2) << "two letters";
  for (const QImage& image : {function, label, line}) {
    EXPECT_TRUE(IsDarkGreen(image.pixel(0, 0)));
    EXPECT_TRUE(IsDarkGreen(image.pixel(15, 15)));
  }
  EXPECT_GE(Count(function, IsBrightGreen, below), 15);
  EXPECT_GE(Count(label, IsYellow, below), 15);
  EXPECT_GE(Count(line, IsRed, below), 15);
  // Counts cannot be negative, so a sum of 0 means that neither colour occurs. Each picture thus
  // keeps to its own colour of the three.
  EXPECT_EQ(Count(function, IsYellow) + Count(function, IsRed), 0);
  EXPECT_EQ(Count(label, IsBrightGreen) + Count(label, IsRed), 0);
  EXPECT_EQ(Count(line, IsBrightGreen) + Count(line, IsYellow), 0);
  // Counted by rows: at least one row without red must lie between one bar and the next.
  EXPECT_EQ(Runs(line, IsRed, below, /*by_column=*/false), 3) << "three bars";
  // F and L share their upright and differ in where the arm is.
  EXPECT_GT(Count(function, IsBrightGreen, QRect(0, 7, 16, 2)), 4);
  EXPECT_GT(Count(label, IsYellow, QRect(0, 13, 16, 3)), 4);
  // The right half above the foot must stay empty, which an arm at the top or in the middle would
  // break.
  EXPECT_EQ(Count(label, IsYellow, QRect(8, 7, 8, 5)), 0);
}

TEST(ToolbarImagesTest, OwnStandardImagesAreDistinctAndSitOnAnyToolbar) {
  std::vector<QImage> images;
  for (int i = 0; i < kStandardCount; ++i) {
    SCOPED_TRACE(i);
    const QImage image = OwnStandardImage(static_cast<StandardImage>(i));
    // Some of the 256 pixels must be fully transparent to let the toolbar show through, and the
    // next check asks for enough solid ones to make a picture.
    EXPECT_GT(Count(image, [](QRgb c) { return qAlpha(c) == 0; }), 16);
    EXPECT_GT(Count(image, Opaque), 40);
    // Comparing each image with all earlier ones covers every pair once.
    for (const QImage& earlier : images) EXPECT_NE(image, earlier);
    images.push_back(image);
  }
}

TEST(ToolbarImagesTest, OwnStandardImagesCarryTheirMainColour) {
  // Reaches darker shades than IsYellow: red 0xc0 with green 0x80 and no blue passes here but not
  // there.
  const auto gold = [](QRgb c) {
    return Opaque(c) && qRed(c) >= 0xc0 && qGreen(c) >= 0x80 && qBlue(c) < 0x60;
  };
  const struct {
    StandardImage which;
    PixelTest test;
    int at_least;
  } cases[] = {
      {StandardImage::kFileNew, IsWhite, 80}, {StandardImage::kFileOpen, gold, 50},
      {StandardImage::kFileSave, IsBlue, 40}, {StandardImage::kDelete, IsRed, 40},
      {StandardImage::kUndo, IsBlue, 40},     {StandardImage::kCut, IsRed, 15},
      {StandardImage::kCopy, IsWhite, 50},    {StandardImage::kPaste, IsWhite, 30},
      {StandardImage::kFind, IsBlack, 20},    {StandardImage::kProperties, IsBlue, 30},
      {StandardImage::kHelp, IsBlue, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.which));
    // The numbers are lower limits, not exact counts, so a picture may change in detail while its
    // main colour still dominates.
    EXPECT_GE(Count(OwnStandardImage(c.which), c.test), c.at_least);
  }
  // The question mark stands out from its disk.
  EXPECT_GE(Count(OwnStandardImage(StandardImage::kHelp), IsWhite, QRect(4, 3, 8, 10)), 15);
}

TEST(ToolbarImagesTest, StandardIconIsNeverNull) {
  for (int i = 0; i < kStandardCount; ++i) {
    const QIcon icon = StandardIcon(static_cast<StandardImage>(i));
    EXPECT_FALSE(icon.isNull()) << i;
    // An icon can be non-null and still have nothing to draw at a given size, so the pixmap is
    // checked as well.
    EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << i;
  }
}

// Points the icon loader at a theme of our own making and puts the old one
// back afterwards, since the theme is process-wide.
class ToolbarIconThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The old values must be read before the setters below replace them, as TearDown restores from
    // these members.
    old_name_ = QIcon::themeName();
    old_paths_ = QIcon::themeSearchPaths();
    old_fallback_ = QIcon::fallbackSearchPaths();
    QIcon::setThemeSearchPaths({dir_.path()});
    // With no fallback folders, a loose icon file on the machine cannot stand in for one the test
    // theme lacks.
    QIcon::setFallbackSearchPaths({});
  }
  void TearDown() override {
    // Runs before the fixture is destroyed and dir_ deletes its folder, so the loader is not left
    // pointing at a removed theme.
    QIcon::setThemeSearchPaths(old_paths_);
    QIcon::setFallbackSearchPaths(old_fallback_);
    QIcon::setThemeName(old_name_);
  }

  // A theme named `name` whose only icon is a flat 16 x 16 `icon_name`.
  void MakeTheme(const QString& name, const QString& icon_name, QColor colour) {
    QDir root(dir_.path());
    ASSERT_TRUE(root.mkpath(name + "/16x16/actions"));
    QFile index(root.filePath(name + "/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // The loader finds icons only in folders listed under Directories, and each of those needs a
    // section of its own giving its size.
    index.write("[Icon Theme]\nName=" + name.toUtf8() +
                "\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    // Flushes the index to disk before the icon loader reads it.
    index.close();
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(root.filePath(name + "/16x16/actions/" + icon_name + ".png")));
  }

  QTemporaryDir dir_;
  QString old_name_;
  QStringList old_paths_;
  QStringList old_fallback_;
};

// QImage comparison also looks at the format, so both sides of a comparison are brought to ARGB32
// first.
QImage At16(const QIcon& icon) {
  return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(ToolbarIconThemeTest, WithoutThemeIconsOurOwnPicturesAreUsed) {
  // The theme is valid but holds one icon that StandardIcon has no use for, so each lookup has to
  // fall back.
  MakeTheme("empty-theme", "unrelated-icon", Qt::cyan);
  QIcon::setThemeName("empty-theme");
  for (int i = 0; i < kStandardCount; ++i) {
    const auto which = static_cast<StandardImage>(i);
    EXPECT_EQ(At16(StandardIcon(which)),
              OwnStandardImage(which).convertToFormat(QImage::Format_ARGB32))
        << i;
  }
}

TEST_F(ToolbarIconThemeTest, ThemeIconWinsWhereTheThemeHasOne) {
  MakeTheme("magenta-theme", "document-new", Qt::magenta);
  QIcon::setThemeName("magenta-theme");
  // Shows that the loader has found the new theme, so a failure below points at StandardIcon and
  // not at the set-up.
  ASSERT_TRUE(QIcon::hasThemeIcon("document-new"));
  EXPECT_EQ(At16(StandardIcon(StandardImage::kFileNew)).pixel(8, 8), qRgb(0xff, 0x00, 0xff));
  // This theme has no icon for cutting, so the choice is made icon by icon and not once for the
  // whole theme.
  EXPECT_EQ(At16(StandardIcon(StandardImage::kCut)),
            OwnStandardImage(StandardImage::kCut).convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
}  // namespace zorbic
