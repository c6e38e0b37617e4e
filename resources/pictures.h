// The three reference pictures the Tools and Help menus show: the chart of
// the 256 character codes, the chart of keyboard scan codes and the about
// picture. Our own code draws them the first time they are asked for, with
// fonts that the build's packages install, and they never change after.
#ifndef ZORBIC_RESOURCES_PICTURES_H_
#define ZORBIC_RESOURCES_PICTURES_H_

#include <QImage>
#include <span>
#include <string>

namespace zorbic {

struct ScanCodeEntry {
  int code;
  const char* key;  // the key's name as the chart prints it
};

// The scan-code chart's 84 entries, column by column, top to bottom.
std::span<const ScanCodeEntry> ScanCodeEntries();
// One entry as the chart prints it: (2)="1".
std::string ScanCodeEntryText(const ScanCodeEntry& entry);

// 590 x 460, indexed with two colours: light blue paper, black ink.
const QImage& CharacterCodeChart();
// 590 x 460, the same two colours.
const QImage& ScanCodeChart();
// 320 x 100, indexed with at most 256 colours.
const QImage& AboutPicture();

}  // namespace zorbic

#endif  // ZORBIC_RESOURCES_PICTURES_H_
