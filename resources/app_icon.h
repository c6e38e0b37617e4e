// The program's own icon, in the toolbar's pixel style: a light-blue page
// with a folded corner and a blue Z.
#ifndef ZORBIC_RESOURCES_APP_ICON_H_
#define ZORBIC_RESOURCES_APP_ICON_H_

#include <QIcon>
#include <QImage>

namespace zorbic {

// `size` x `size` pixels, a multiple of 16, scaled without smoothing.
QImage AppIconImage(int size);
QIcon AppIcon();

}  // namespace zorbic

#endif  // ZORBIC_RESOURCES_APP_ICON_H_
