#include "app/painting.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QThreadPool>
#include <iterator>

namespace zorbic {
namespace {

// The menu bar and the toolbar each make an overflow button as they are
// built, and Qt's own styles give it an icon from PNG images among their
// resources. Qt reads such a file by asking every installed image format
// plugin whether it can: that loads each plugin library, a couple of
// milliseconds of the start, for images whose format is known. The same
// images are read here as PNG, with nothing probed.
class WindowStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override {
    if ((which == SP_ToolBarHorizontalExtensionButton ||
         which == SP_ToolBarVerticalExtensionButton) &&
        UsesQtImages()) {
      const bool right_to_left = option != nullptr ? option->direction == Qt::RightToLeft
                                                   : QGuiApplication::isRightToLeft();
      QIcon icon = OverflowIcon(which == SP_ToolBarHorizontalExtensionButton, right_to_left);
      if (!icon.isNull()) return icon;
    }
    return QProxyStyle::standardIcon(which, option, widget);
  }

 private:
  // Only the styles that come with Qt are known to take these images;
  // another style (a desktop's own) keeps its way.
  bool UsesQtImages() const {
    const QString name = baseStyle()->name().toLower();
    return name == QLatin1String("fusion") || name == QLatin1String("windows") ||
           name == QLatin1String("windowsvista");
  }

  // The files and sizes of Qt's common style; a null icon when one is
  // missing, so that a Qt that moved them is asked as before.
  static QIcon OverflowIcon(bool horizontal, bool right_to_left) {
    static const int kAcross[] = {8, 16, 32};
    static const int kDown[] = {5, 10, 20};
    const QString stem = QStringLiteral(":/qt-project.org/styles/commonstyle/images/") +
                         (!horizontal      ? QStringLiteral("toolbar-ext-v-")
                          : right_to_left ? QStringLiteral("toolbar-ext-h-rtl-")
                                          : QStringLiteral("toolbar-ext-h-"));
    const int* first = horizontal ? std::begin(kAcross) : std::begin(kDown);
    const int* last = horizontal ? std::end(kAcross) : std::end(kDown);
    QIcon icon;
    for (const int* size = first; size != last; ++size) {
      QImageReader reader(stem + QString::number(*size) + QStringLiteral(".png"), "png");
      reader.setAutoDetectImageFormat(false);
      const QImage image = reader.read();
      if (image.isNull()) return QIcon();
      icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
  }
};

}  // namespace

void SetUpPainting() {
  if (dynamic_cast<WindowStyle*>(QApplication::style()) != nullptr) return;
  QApplication::setStyle(new WindowStyle);
  // Qt's raster painter splits each fill of 96 rows or more (a scroll bar,
  // a margin) into pieces for the threads of the global pool, and waits for
  // them. Here those are narrow strips, less work than waking a thread, and
  // the first frame started six threads or more for them. Nothing else of
  // ours uses that pool, so one thread serves.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
}

}  // namespace zorbic
