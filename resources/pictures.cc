// The reference pictures, drawn once. Chart text is drawn without
// antialiasing and then mapped to the two chart colours, so the charts stay
// two-coloured whatever the font engine does; the about picture is built
// straight into an 8-bit palette.
#include "resources/pictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>

namespace zorbic {
namespace {

constexpr QRgb kChartPaper = qRgb(176, 213, 239);
constexpr QRgb kChartInk = qRgb(0, 0, 0);
constexpr QSize kChartSize(590, 460);
constexpr QSize kAboutSize(320, 100);

// Character chart: eight columns of 32 codes; a column's glyph at its left,
// the code right-aligned before the next separator line.
constexpr int kCharColumnPitch = 75;
constexpr int kCharFirstLineX = 67;
constexpr int kCharLineCount = 7;
constexpr int kCharLineTop = 8;
constexpr int kCharLineBottom = 420;  // inclusive
constexpr int kCharGlyphLeft = 8;
constexpr int kCharDigitsRight = 48;  // the digits' advance ends here
constexpr int kCharFirstRowTop = 10;  // top of the capitals of row 0
constexpr int kCharRowPitch = 13;
constexpr int kCharRowsPerColumn = 32;
constexpr int kCharPixelSize = 12;  // capitals 9 pixels high in either mono font

// Scan-code chart: four columns of 21 entries.
constexpr int kScanColumnLeft = 55;
constexpr int kScanColumnPitch = 120;
constexpr int kScanFirstLineTop = 8;
constexpr int kScanLinePitch = 20;
constexpr int kScanRowsPerColumn = 21;
constexpr int kScanPixelSize = 13;  // parentheses about 13 pixels tall
constexpr int kScanColumnGap = 4;   // the least room left before the next column

constexpr ScanCodeEntry kScanCodes[] = {
    {2, "1"},         {3, "2"},          {4, "3"},
    {5, "4"},         {6, "5"},          {7, "6"},
    {8, "7"},         {9, "8"},          {10, "9"},
    {11, "0"},        {14, "Backspace"}, {15, "Tab"},
    {16, "Q"},        {17, "W"},         {18, "E"},
    {19, "R"},        {20, "T"},         {21, "Y"},
    {22, "U"},        {23, "I"},         {24, "O"},
    {25, "P"},        {28, "Enter"},     {29, "L Ctrl"},
    {30, "A"},        {31, "S"},         {32, "D"},
    {33, "F"},        {34, "G"},         {35, "H"},
    {36, "J"},        {37, "K"},         {38, "L"},
    {42, "L Shift"},  {44, "Z"},         {45, "X"},
    {46, "C"},        {47, "V"},         {48, "B"},
    {49, "N"},        {50, "M"},         {54, "R Shift"},
    {55, "*"},        {56, "L Alt"},     {57, "Space"},
    {59, "F 1"},      {60, "F 2"},       {61, "F 3"},
    {62, "F 4"},      {63, "F 5"},       {64, "F 6"},
    {65, "F 7"},      {66, "F 8"},       {67, "F 9"},
    {68, "F 10"},     {69, "Num Lock"},  {70, "Scroll Lock"},
    {71, "7Num"},     {72, "8Num"},      {73, "9Num"},
    {74, "-"},        {75, "4Num"},      {76, "5Num"},
    {77, "6Num"},     {78, "+"},         {79, "1Num"},
    {80, "2Num"},     {81, "3Num"},      {82, "0Num"},
    {156, "R Enter"}, {157, "R Ctrl"},   {181, "/"},
    {184, "R Alt"},   {197, "Pause"},    {199, "Home"},
    {200, "Up"},      {201, "PgUp"},     {203, "Left"},
    {205, "Right"},   {207, "End"},      {208, "Down"},
    {209, "PgDn"},    {210, "Ins"},      {211, "Del"},
};
static_assert(std::size(kScanCodes) == 4 * kScanRowsPerColumn);

// About picture: four centred lines over a mottled background.
constexpr int kAboutCentreX = 160;
constexpr int kAboutLineTops[] = {10, 31, 52, 75};
constexpr int kAboutPixelSize = 17;
constexpr int kAboutMargin = 4;  // long names shrink to keep this much room
constexpr QRgb kAboutBase = qRgb(170, 215, 220);
constexpr QRgb kAboutText = qRgb(60, 57, 57);
constexpr QRgb kAboutShadow = qRgb(128, 16, 16);
constexpr QPoint kAboutShadowOffset(1, 1);
constexpr int kShades = 32;         // background palette entries
constexpr int kShadeSpread = 14;    // the lightest and darkest shade differ by twice this
constexpr int kShadeGroups = 4;     // background groups under glyph edges
constexpr int kCoverageLevels = 6;  // per mask, 0 = untouched

QFont PictureFont(const QStringList& families, QFont::StyleHint hint, int pixel_size,
                  QFont::StyleStrategy strategy) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(hint, strategy);
  font.setPixelSize(pixel_size);
  // Fixed here rather than left to the desktop's font settings, so that
  // the pictures come out alike on every machine.
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

// Maps every pixel of `drawn` to paper or ink by its brightness.
QImage TwoColoured(const QImage& drawn) {
  QImage image(drawn.size(), QImage::Format_Indexed8);
  image.setColorTable({kChartPaper, kChartInk});
  const int threshold = qGray(kChartPaper) / 2;
  for (int y = 0; y < drawn.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    uchar* out = image.scanLine(y);
    for (int x = 0; x < drawn.width(); ++x) out[x] = qGray(in[x]) < threshold ? 1 : 0;
  }
  return image;
}

QImage ChartCanvas() {
  QImage canvas(kChartSize, QImage::Format_RGB32);
  canvas.fill(kChartPaper);
  return canvas;
}

bool ShowsSolidBar(int code) {
  return (code >= 0 && code <= 7) || code == 12 || code == 13 || (code >= 15 && code <= 31) ||
         code == 127 || (code >= 128 && code <= 144) || (code >= 147 && code <= 159);
}

bool ShowsNothing(int code) { return (code >= 8 && code <= 11) || code == 14; }

QChar ChartGlyph(int code) {
  switch (code) {
    case 145:
      return QChar(0x2018);
    case 146:
      return QChar(0x2019);
    case 173:
      // Qt's shaper hides a soft hyphen anywhere but at a break; the chart
      // shows it as the hyphen it is drawn as.
      return QChar('-');
    default:
      return QChar(code);  // Latin-1 codes are their own Unicode code points
  }
}

QImage DrawCharacterCodeChart() {
  QImage canvas = ChartCanvas();
  QPainter painter(&canvas);
  painter.setPen(QColor(kChartInk));
  for (int j = 0; j < kCharLineCount; ++j) {
    painter.fillRect(kCharFirstLineX + kCharColumnPitch * j, kCharLineTop, 1,
                     kCharLineBottom - kCharLineTop + 1, QColor(kChartInk));
  }
  const QFont font = PictureFont({"DejaVu Sans Mono", "Liberation Mono"}, QFont::Monospace,
                                 kCharPixelSize, QFont::NoAntialias);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const int cap_height = metrics.capHeight();
  const int cell_width = metrics.horizontalAdvance(QChar('M'));
  for (int code = 0; code < 256; ++code) {
    const int column = code / kCharRowsPerColumn;
    const int top = kCharFirstRowTop + kCharRowPitch * (code % kCharRowsPerColumn);
    const int baseline = top + cap_height;
    const int glyph_x = kCharGlyphLeft + kCharColumnPitch * column;
    if (ShowsSolidBar(code)) {
      painter.fillRect(glyph_x, top, cell_width - 1, cap_height, QColor(kChartInk));
    } else if (!ShowsNothing(code)) {
      painter.drawText(QPoint(glyph_x, baseline), QString(ChartGlyph(code)));
    }
    const QString digits = QString::number(code);
    const int digits_right = kCharDigitsRight + kCharColumnPitch * column;
    painter.drawText(QPoint(digits_right - metrics.horizontalAdvance(digits), baseline), digits);
  }
  painter.end();
  return TwoColoured(canvas);
}

QImage DrawScanCodeChart() {
  QStringList texts;
  for (const ScanCodeEntry& entry : kScanCodes) {
    texts << QString::fromStdString(ScanCodeEntryText(entry));
  }
  // A font wider than planned would run an entry into the next column.
  QFont font;
  int widest = 0;
  for (int pixel_size = kScanPixelSize; pixel_size > 6; --pixel_size) {
    font = PictureFont({"Liberation Sans", "DejaVu Sans Condensed", "DejaVu Sans"},
                       QFont::SansSerif, pixel_size, QFont::NoAntialias);
    font.setBold(true);
    const QFontMetrics metrics(font);
    widest = 0;
    for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
    if (widest <= kScanColumnPitch - kScanColumnGap) break;
  }
  const QFontMetrics metrics(font);
  const int baseline_below_top = -metrics.tightBoundingRect("()").top();

  QImage canvas = ChartCanvas();
  QPainter painter(&canvas);
  painter.setPen(QColor(kChartInk));
  painter.setFont(font);
  for (int i = 0; i < texts.size(); ++i) {
    const int x = kScanColumnLeft + kScanColumnPitch * (i / kScanRowsPerColumn);
    const int top = kScanFirstLineTop + kScanLinePitch * (i % kScanRowsPerColumn);
    painter.drawText(QPoint(x, top + baseline_below_top), texts[i]);
  }
  painter.end();
  return TwoColoured(canvas);
}

// Deterministic noise in [0, 1) for a grid point.
double Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                    static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

// Noise on a grid `cell` pixels wide, smoothed between its points.
double ValueNoise(int x, int y, int cell, std::uint32_t seed) {
  const int gx = x / cell, gy = y / cell;
  const double fx = (x % cell) / static_cast<double>(cell);
  const double fy = (y % cell) / static_cast<double>(cell);
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = Hash(gx, gy, seed) * (1 - sx) + Hash(gx + 1, gy, seed) * sx;
  const double bottom = Hash(gx, gy + 1, seed) * (1 - sx) + Hash(gx + 1, gy + 1, seed) * sx;
  return top * (1 - sy) + bottom * sy;
}

// The background shade of a pixel, 0 to kShades - 1: blotches of several
// sizes with a grain on top.
int Shade(int x, int y) {
  const double mottle =
      0.45 * ValueNoise(x, y, 16, 1) + 0.3 * ValueNoise(x, y, 6, 2) + 0.25 * Hash(x, y, 3);
  return std::clamp(static_cast<int>(mottle * kShades), 0, kShades - 1);
}

QRgb ShadeColour(double shade) {
  const double offset = (shade / (kShades - 1) - 0.5) * 2 * kShadeSpread;
  auto channel = [offset](int base) {
    return std::clamp(static_cast<int>(base + offset + 0.5), 0, 255);
  };
  return qRgb(channel(qRed(kAboutBase)), channel(qGreen(kAboutBase)), channel(qBlue(kAboutBase)));
}

QRgb Mix(QRgb from, QRgb to, double amount) {
  auto channel = [amount](int a, int b) { return static_cast<int>(a + (b - a) * amount + 0.5); };
  return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
              channel(qBlue(from), qBlue(to)));
}

int CoverageLevel(QRgb mask_pixel) {
  return (qAlpha(mask_pixel) * (kCoverageLevels - 1) + 127) / 255;
}

QImage DrawAboutPicture() {
  const QString lines[] = {
      QStringLiteral("ZORBICIDE"),
      QStringLiteral("Created by ") + QString::fromUtf8(ZORBIC_AUTHOR_NAME),
      QStringLiteral("for using with ZORBIC v 1.13"),
      QString::fromUtf8(ZORBIC_CONTACT_EMAIL),
  };

  // Antialiased coverage of the text and of its shadow, drawn white on clear.
  QImage text_mask(kAboutSize, QImage::Format_ARGB32_Premultiplied);
  text_mask.fill(Qt::transparent);
  QImage shadow_mask = text_mask;
  QPainter text_painter(&text_mask);
  QPainter shadow_painter(&shadow_mask);
  for (int i = 0; i < 4; ++i) {
    QFont font;
    QRect ink;
    for (int pixel_size = kAboutPixelSize; pixel_size > 6; --pixel_size) {
      font = PictureFont({"Liberation Serif", "DejaVu Serif"}, QFont::Serif, pixel_size,
                         QFont::PreferAntialias);
      font.setBold(true);
      font.setItalic(true);
      ink = QFontMetrics(font).tightBoundingRect(lines[i]);
      if (ink.width() <= kAboutSize.width() - 2 * kAboutMargin) break;
    }
    const QPoint origin(kAboutCentreX - ink.left() - ink.width() / 2,
                        kAboutLineTops[i] - ink.top());
    for (QPainter* painter : {&text_painter, &shadow_painter}) {
      painter->setFont(font);
      painter->setPen(Qt::white);
    }
    text_painter.drawText(origin, lines[i]);
    shadow_painter.drawText(origin + kAboutShadowOffset, lines[i]);
  }
  text_painter.end();
  shadow_painter.end();

  // Palette: the background shades, then for each group of shades every
  // mix of shadow and text coverage over that group's middle shade.
  constexpr int kShadesPerGroup = kShades / kShadeGroups;
  constexpr int kMixes = kCoverageLevels * kCoverageLevels - 1;
  static_assert(kShades + kShadeGroups * kMixes <= 256);
  QList<QRgb> palette;
  for (int shade = 0; shade < kShades; ++shade) palette << ShadeColour(shade);
  for (int group = 0; group < kShadeGroups; ++group) {
    const QRgb under = ShadeColour(group * kShadesPerGroup + (kShadesPerGroup - 1) / 2.0);
    for (int mix = 1; mix <= kMixes; ++mix) {
      const double shadow = (mix / kCoverageLevels) / double(kCoverageLevels - 1);
      const double text = (mix % kCoverageLevels) / double(kCoverageLevels - 1);
      palette << Mix(Mix(under, kAboutShadow, shadow), kAboutText, text);
    }
  }

  QImage image(kAboutSize, QImage::Format_Indexed8);
  image.setColorTable(palette);
  for (int y = 0; y < image.height(); ++y) {
    const auto* text_line = reinterpret_cast<const QRgb*>(text_mask.constScanLine(y));
    const auto* shadow_line = reinterpret_cast<const QRgb*>(shadow_mask.constScanLine(y));
    uchar* out = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      const int shade = Shade(x, y);
      const int mix = CoverageLevel(shadow_line[x]) * kCoverageLevels + CoverageLevel(text_line[x]);
      out[x] = static_cast<uchar>(
          mix == 0 ? shade : kShades + (shade / kShadesPerGroup) * kMixes + mix - 1);
    }
  }
  return image;
}

}  // namespace

std::span<const ScanCodeEntry> ScanCodeEntries() { return kScanCodes; }

std::string ScanCodeEntryText(const ScanCodeEntry& entry) {
  // Appended piece by piece: `"(" + std::string&&` draws a false -Wrestrict
  // from GCC 12 when optimising.
  std::string text = "(";
  text += std::to_string(entry.code);
  text += ")=\"";
  text += entry.key;
  text += '"';
  return text;
}

const QImage& CharacterCodeChart() {
  static const QImage picture = DrawCharacterCodeChart();
  return picture;
}

const QImage& ScanCodeChart() {
  static const QImage picture = DrawScanCodeChart();
  return picture;
}

const QImage& AboutPicture() {
  static const QImage picture = DrawAboutPicture();
  return picture;
}

}  // namespace zorbic
