#include "app/painting.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QThreadPool>
#include <optional>

namespace zorbic {
namespace {

// The menu bar and the toolbar each make an overflow button as they are
// built, and Qt's own styles give it an icon from PNG images among their
// resources. Qt reads such a file by asking every installed image format
// plugin whether it can, which loads each plugin library: a couple of
// milliseconds of the start, for a button that shows only in a window too
// narrow for its bar. So the style's icon is asked for when it is first
// drawn or measured.
class LaterIcon : public QIconEngine {
 public:
  LaterIcon(const QStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
      : style_(style), which_(which), direction_(direction) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return Icon().isNull(); }
  QIconEngine* clone() const override {
    auto* copy = new LaterIcon(style_, which_, direction_);
    copy->icon_ = icon_;
    return copy;
  }

 private:
  const QIcon& Icon() {
    if (!icon_) {
      QStyleOption option;
      option.direction = direction_;
      icon_ = style_ != nullptr ? style_->standardIcon(which_, &option) : QIcon();
    }
    return *icon_;
  }

  QPointer<const QStyle> style_;
  QStyle::StandardPixmap which_;
  Qt::LayoutDirection direction_;
  std::optional<QIcon> icon_;
};

class WindowStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (which == SP_ToolBarHorizontalExtensionButton ||
        which == SP_ToolBarVerticalExtensionButton) {
      const Qt::LayoutDirection direction =
          option != nullptr ? option->direction : QGuiApplication::layoutDirection();
      return QIcon(new LaterIcon(baseStyle(), which, direction));
    }
    return QProxyStyle::standardIcon(which, option, widget);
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
