#include "resources/app_icon.h"

#include <array>

namespace zorbic {
namespace {

constexpr std::array<const char*, 16> kGrid = {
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

QRgb Ink(char key) {
  switch (key) {
    case 'K':
      return qRgb(0, 0, 80);
    case 'B':
      return qRgb(184, 220, 240);
    case 'W':
      return qRgb(255, 255, 255);
    case 'Z':
      return qRgb(0, 0, 176);
    default:
      return qRgba(0, 0, 0, 0);
  }
}

}  // namespace

QImage AppIconImage(int size) {
  const int scale = std::max(1, size / 16);
  QImage image(16 * scale, 16 * scale, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, Ink(kGrid[y / scale][x / scale]));
  return image;
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
  return icon;
}

}  // namespace zorbic
