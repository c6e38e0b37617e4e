// The program's own icon, a light-blue page with a folded corner and a blue
// Z, and the icon of its file type, a written white page with a blue Z
// badge. The 16-pixel icons are drawn pixel by pixel, in the toolbar's
// style; larger sizes and the scalable pictures from shapes.
#ifndef ZORBIC_RESOURCES_APP_ICON_H_
#define ZORBIC_RESOURCES_APP_ICON_H_

#include <QIcon>
#include <QImage>
#include <QString>
#include <array>

namespace zorbic {

// The sizes the icon theme gets as pictures.
constexpr std::array<int, 6> kIconSizes = {16, 32, 48, 64, 128, 256};

// `size` x `size` pixels, drawn for that size.
QImage AppIconImage(int size);
QImage FileTypeIconImage(int size);
// SVG documents of the same icons.
QString AppIconSvg();
QString FileTypeIconSvg();

// The window's icon: the sizes a window manager asks for, each drawn for
// itself the first time it is wanted, so that a start pays for none that
// nobody shows. The larger pictures are the icon theme's (kIconSizes).
constexpr std::array<int, 4> kWindowIconSizes = {16, 32, 48, 64};
QIcon AppIcon();

}  // namespace zorbic

#endif  // ZORBIC_RESOURCES_APP_ICON_H_
