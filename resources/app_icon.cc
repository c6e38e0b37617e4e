/*
 * Draws the program's icon and the file type's icon in one of two ways, chosen by size: 16 pixels
 * comes from a grid of letters that Ink turns into colours, other sizes from a list of shapes
 * handed to DrawVectorIcon. The SVG text is made from the same shapes. For windows, AppIcon wraps
 * the program's pictures in an icon engine, which draws a size through AppIconImage when it is
 * first asked for and keeps the result for later paints.
 */
#include "resources/app_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <map>

#include "resources/vector_icon.h"

namespace zorbic {
namespace {

using Grid = std::array<const char*, 16>;

// One letter per pixel, read as grid[y][x]. DrawGrid reads 16 letters from each of the 16 rows, so
// a shorter string would be read past its end.
constexpr Grid kAppGrid = {
    ".KKKKKKKKKK.....",  //
    ".KBBBBBBBBKK....",  //
    ".KBBBBBBBBKWK...",  //
    ".KBBBBBBBBKWWK..",  //
    ".KBBBBBBBBKKKKK.",  //
    ".KBZZZZZZZZZBBK.",  //
    ".KBZZZZZZZZZBBK.",  //
    ".KBBBBBBBZZZBBK.",  //
    ".KBBBBBBZZZBBBK.",  //
    ".KBBBBBZZZBBBBK.",  //
    ".KBBBBZZZBBBBBK.",  //
    ".KBBBZZZBBBBBBK.",  //
    ".KBBZZZZZZZZZBK.",  //
    ".KBBZZZZZZZZZBK.",  //
    ".KBBBBBBBBBBBBK.",  //
    ".KKKKKKKKKKKKKK.",
};

constexpr Grid kFileTypeGrid = {
    "..GGGGGGGGG.....",  //
    "..GWWWWWWWGG....",  //
    "..GWWWWWWWGLG...",  //
    "..GWTTTTTWGGGG..",  //
    "..GWWWWWWWWWWG..",  //
    "..GWTTTTTTTTWG..",  //
    "..GWWWWWWWWWWG..",  //
    "..GWTTTTTTWWWG..",  //
    "..GWWWWWZZZZZZZ.",  //
    "..GWTTTWZWWWWWZ.",  //
    "..GWWWWWZZZZWZZ.",  //
    "..GWTTWWZZZWZZZ.",  //
    "..GWWWWWZZWZZZZ.",  //
    "..GWWWWWZWWWWWZ.",  //
    "..GGGGGGZZZZZZZ.",  //
    "................",
};

constexpr QRgb kNavy = qRgb(0, 0, 80);
constexpr QRgb kLightBlue = qRgb(184, 220, 240);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlue = qRgb(0, 0, 176);
constexpr QRgb kPageGrey = qRgb(80, 80, 80);
constexpr QRgb kFoldGrey = qRgb(220, 220, 220);
constexpr QRgb kTextGrey = qRgb(160, 168, 176);

QRgb Ink(char key) {
  switch (key) {
    case 'K':
      return kNavy;
    case 'B':
      return kLightBlue;
    case 'W':
      return kWhite;
    case 'Z':
      return kBlue;
    case 'G':
      return kPageGrey;
    case 'L':
      return kFoldGrey;
    case 'T':
      return kTextGrey;
    // '.' lands here and stays clear, which is why DrawGrid needs a format with alpha.
    default:
      return qRgba(0, 0, 0, 0);
  }
}

QImage DrawGrid(const Grid& grid) {
  QImage image(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) image.setPixel(x, y, Ink(grid[y][x]));
  return image;
}

// The Z fitted into the box from (left, top) to (right, bottom): two bars
// joined by a diagonal, `bar` units thick.
std::vector<QPointF> Zed(double left, double top, double right, double bottom, double bar,
                         double diagonal) {
  // `diagonal` is the width of the slanted stroke measured along x. For the app icon's (72, 80,
  // 184, 224, 28, 40) the bars cover y 80 to 108 and 196 to 224, and the stroke runs from x
  // 144-184 at the top to 72-112 at the bottom. The points go once round the outline, so their
  // order matters.
  return {{left, top},
          {right, top},
          {right, top + bar},
          {left + diagonal, bottom - bar},
          {right, bottom - bar},
          {right, bottom},
          {left, bottom},
          {left, bottom - bar},
          {right - diagonal, top + bar},
          {left, top + bar}};
}

std::vector<QPointF> Box(double left, double top, double right, double bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

const VectorIcon& AppShapes() {
  // Built at the first call and kept, so the reference returned stays good for later callers.
  static const VectorIcon icon = {
      {{{40, 8}, {168, 8}, {216, 56}, {216, 248}, {40, 248}}, kLightBlue, kNavy, true},
      {{{168, 8}, {168, 56}, {216, 56}}, kWhite, kNavy, true},
      {Zed(72, 80, 184, 224, 28, 40), kBlue},
  };
  return icon;
}

const VectorIcon& FileTypeShapes() {
  static const VectorIcon icon = {
      {{{48, 8}, {168, 8}, {216, 56}, {216, 248}, {48, 248}}, kWhite, kPageGrey, true},
      {{{168, 8}, {168, 56}, {216, 56}}, kFoldGrey, kPageGrey, true},
      {Box(76, 80, 176, 92), kTextGrey},
      {Box(76, 108, 196, 120), kTextGrey},
      {Box(76, 136, 160, 148), kTextGrey},
      {Box(76, 164, 116, 176), kTextGrey},
      {Box(76, 192, 116, 204), kTextGrey},
      {Box(128, 144, 244, 248), kBlue},
      {Zed(148, 164, 224, 228, 18, 26), kWhite},
  };
  return icon;
}

}  // namespace

QImage AppIconImage(int size) {
  return size == 16 ? DrawGrid(kAppGrid) : DrawVectorIcon(AppShapes(), size);
}

QImage FileTypeIconImage(int size) {
  return size == 16 ? DrawGrid(kFileTypeGrid) : DrawVectorIcon(FileTypeShapes(), size);
}

QString AppIconSvg() { return VectorIconSvg(AppShapes()); }
QString FileTypeIconSvg() { return VectorIconSvg(FileTypeShapes()); }

namespace {

// Serves square pictures of the program's icon from a cache filled on demand. Mode and state are
// ignored, so a disabled icon looks like a normal one and the side alone is enough as the key.
class DrawnAppIcon : public QIconEngine {
 public:
  // The copy takes the cache along, so a clone need not draw again what is already there.
  QIconEngine* clone() const override { return new DrawnAppIcon(*this); }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (int size : kWindowIconSizes) sizes.append(QSize(size, size));
    return sizes;
  }
  // The shorter side decides: a request for 48 x 32 gives 32 x 32.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    return QSize(side, side);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    if (side <= 0) return QPixmap();
    auto found = drawn_.find(side);
    if (found == drawn_.end()) {
      // The nearest size drawn for itself at or above the request, scaled
      // down when the request lies between two.
      int source = kWindowIconSizes.back();
      // Relies on kWindowIconSizes being in ascending order. A side of 40 stops at 48 and is
      // scaled down; a side of 100 finds none, keeps the last size, 64, and is scaled up.
      for (int candidate : kWindowIconSizes) {
        if (candidate >= side) {
          source = candidate;
          break;
        }
      }
      QImage image = AppIconImage(source);
      if (source != side) {
        image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      }
      // Stored under the side asked for, not the source size, so the scaling is also done just
      // once.
      found = drawn_.emplace(side, QPixmap::fromImage(image)).first;
    }
    return found->second;
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

 private:
  std::map<int, QPixmap> drawn_;
};

}  // namespace

// The QIcon takes ownership of the engine. Each call makes a new one with an empty cache; copies
// of one QIcon share theirs.
QIcon AppIcon() { return QIcon(new DrawnAppIcon); }

}  // namespace zorbic
