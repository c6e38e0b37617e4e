// Icons described as flat shapes on a 256-unit square: drawn as pixels for
// one size at a time, with corners and outlines on whole pixels of that size,
// or written out as a scalable SVG picture.
#ifndef ZORBIC_RESOURCES_VECTOR_ICON_H_
#define ZORBIC_RESOURCES_VECTOR_ICON_H_

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QString>
#include <vector>

namespace zorbic {

struct IconShape {
  std::vector<QPointF> points;  // a closed polygon, in units of 1/256 of the icon
  QRgb fill;
  QRgb outline = 0;       // used when `outlined`
  bool outlined = false;  // a line of about 1/32 of the icon, at least a pixel
};

using VectorIcon = std::vector<IconShape>;

// `size` x `size` pixels, antialiased, transparent around the shapes.
QImage DrawVectorIcon(const VectorIcon& icon, int size);
// A complete SVG document of the same shapes.
QString VectorIconSvg(const VectorIcon& icon);

}  // namespace zorbic

#endif  // ZORBIC_RESOURCES_VECTOR_ICON_H_
