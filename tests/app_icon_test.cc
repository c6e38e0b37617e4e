// The program's and the file type's icons at every size the icon theme
// gets.
#include "resources/app_icon.h"

#include <gtest/gtest.h>

#include <functional>

namespace zorbic {
namespace {

// The fault this guards against: a 256-pixel icon that was the 16-pixel
// picture enlarged, blocks of 16 x 16 equal pixels.
TEST(AppIconTest, EachSizeIsDrawnForItselfNotEnlargedFromTheSmallest) {
  const std::pair<const char*, std::function<QImage(int)>> icons[] = {
      {"program", AppIconImage}, {"file type", FileTypeIconImage}};
  for (const auto& [name, draw] : icons) {
    const QImage smallest = draw(16);
    for (int size : kIconSizes) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(size));
      const QImage image = draw(size);
      ASSERT_EQ(image.size(), QSize(size, size));
      EXPECT_EQ(qAlpha(image.pixel(size - 1, size - 1)), 0);  // transparent around the page
      if (size == 16) continue;
      const QImage enlarged =
          smallest.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
      int differing = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) differing += image.pixel(x, y) != enlarged.pixel(x, y);
      EXPECT_GT(differing, size * size / 20);
      // Edges drawn at this size are smoothed: some pixels are partly covered.
      int partial = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) partial += qAlpha(image.pixel(x, y)) % 255 != 0;
      EXPECT_GT(partial, 0);
    }
  }
  EXPECT_NE(AppIconImage(64), FileTypeIconImage(64));
}

TEST(AppIconTest, TheScalablePicturesAreWholeSvgDocuments) {
  for (const QString& svg : {AppIconSvg(), FileTypeIconSvg()}) {
    EXPECT_TRUE(svg.startsWith("<?xml")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 256 256\""));
    EXPECT_GE(svg.count("<polygon "), 3);
    EXPECT_TRUE(svg.trimmed().endsWith("</svg>"));
  }
}

TEST(AppIconTest, TheWindowIconGivesEachSizeAsDrawnForIt) {
  const QIcon icon = AppIcon();
  const QList<QSize> sizes = icon.availableSizes();
  for (int size : kWindowIconSizes) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(sizes.contains(QSize(size, size)));
    EXPECT_EQ(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32),
              AppIconImage(size).convertToFormat(QImage::Format_ARGB32));
  }
  // Between two sizes, the larger one scaled down.
  EXPECT_EQ(icon.pixmap(24, 24).size(), QSize(24, 24));
  EXPECT_GT(qAlpha(icon.pixmap(24, 24).toImage().pixel(12, 12)), 0);
}

}  // namespace
}  // namespace zorbic
