/*
 * Turns a list of flat polygons on a 256-unit square into either pixels or SVG text. Drawing
 * rounds each corner to the pixel grid of the requested size, while the SVG keeps the given
 * coordinates and leaves scaling to the viewer. Both go through the shapes in list order, so later
 * shapes cover earlier ones.
 */
#include "resources/vector_icon.h"

#include <QPainter>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace zorbic {
namespace {

constexpr double kUnits = 256;

// The outline's width in pixels at `size`: 1/32 of the icon, whole pixels.
int OutlinePixels(int size) { return std::max(1, static_cast<int>(std::lround(size / 32.0))); }

// Writes two hex digits per channel, padded with zeros: qRgb(255, 128, 0) becomes #ff8000.
QString SvgColour(QRgb colour) {
  return QStringLiteral("#%1%2%3")
      .arg(qRed(colour), 2, 16, QLatin1Char('0'))
      .arg(qGreen(colour), 2, 16, QLatin1Char('0'))
      .arg(qBlue(colour), 2, 16, QLatin1Char('0'));
}

}  // namespace

QImage DrawVectorIcon(const VectorIcon& icon, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double scale = size / kUnits;
  const int line = OutlinePixels(size);
  for (const IconShape& shape : icon) {
    // Corners on pixel edges keep the shapes sharp at small sizes; an odd
    // outline sits on pixel centres so that it covers whole pixels.
    const double offset = shape.outlined && line % 2 == 1 ? 0.5 : 0.0;
    QPolygonF polygon;
    // At size 16 the scale is 1/16, so a corner at 40 units gives 2.5 and rounds to 3. With a
    // one-pixel outline it moves to 3.5, and the line covers exactly pixel 3.
    for (const QPointF& p : shape.points)
      polygon << QPointF(std::round(p.x() * scale) + offset, std::round(p.y() * scale) + offset);
    painter.setBrush(QColor::fromRgba(shape.fill));
    if (shape.outlined) {
      QPen pen(QColor::fromRgba(shape.outline), line);
      pen.setJoinStyle(Qt::MiterJoin);
      painter.setPen(pen);
    } else {
      painter.setPen(Qt::NoPen);
    }
    painter.drawPolygon(polygon);
  }
  // The painter would otherwise stay active on the image until the function returns.
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

QString VectorIconSvg(const VectorIcon& icon) {
  QString svg = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 256 256\">\n");
  for (const IconShape& shape : icon) {
    QStringList points;
    for (const QPointF& p : shape.points) points << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    svg += QStringLiteral("  <polygon points=\"%1\" fill=\"%2\"")
               .arg(points.join(' '), SvgColour(shape.fill));
    // The stroke is 256 / 32 = 8 units wide, without the pixel version's rounding or one-pixel
    // minimum.
    if (shape.outlined) {
      svg += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linejoin=\"miter\"")
                 .arg(SvgColour(shape.outline))
                 .arg(kUnits / 32);
    }
    svg += QStringLiteral("/>\n");
  }
  svg += QStringLiteral("</svg>\n");
  return svg;
}

}  // namespace zorbic
