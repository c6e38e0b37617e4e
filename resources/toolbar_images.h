// The toolbar's pictures: the nine built-in 16 x 16, 16-colour images and our
// own versions of the standard images, used where the desktop theme has none.
#ifndef ZORBIC_RESOURCES_TOOLBAR_IMAGES_H_
#define ZORBIC_RESOURCES_TOOLBAR_IMAGES_H_

#include <QIcon>
#include <QImage>

namespace zorbic {

// The standard images a toolbar button may ask for.
enum class StandardImage {
  kFileNew,
  kFileOpen,
  kFileSave,
  kDelete,
  kUndo,
  kCut,
  kCopy,
  kPaste,
  kFind,
  kProperties,
  kHelp
};

// Built-in image 1-9 as a 16 x 16 indexed image of at most 16 colours;
// a null image for any other number.
QImage BuiltInToolbarImage(int number);
// Our own 16 x 16, 16-colour picture for a standard image.
QImage OwnStandardImage(StandardImage which);
// The desktop theme's icon when it has one, our own picture otherwise.
QIcon StandardIcon(StandardImage which);

}  // namespace zorbic

#endif  // ZORBIC_RESOURCES_TOOLBAR_IMAGES_H_
