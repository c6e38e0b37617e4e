/*
 * Draws one line of text in a sunken frame and tells accessibility clients when it changes. A new
 * text is stored at once, but only the first change since the last paint asks for an update; the
 * paint event then draws whatever text is stored and lets the next change ask again. The size
 * methods count the same frame and indent that the drawing leaves free.
 */
#include "app/status_field.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace zorbic {
namespace {

constexpr int kIndent = 2;  // pixels between the frame and the text

// Screen readers read the field's text as a label's.
class StatusFieldAccessible : public QAccessibleWidget {
 public:
  explicit StatusFieldAccessible(StatusField* field)
      : QAccessibleWidget(field, QAccessible::StaticText) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<const StatusField*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* StatusFieldInterface(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("zorbic::StatusField") && object->isWidgetType()) {
    return new StatusFieldAccessible(static_cast<StatusField*>(object));
  }
  // Null leaves the object to Qt's other factories and its built-in interfaces.
  return nullptr;
}

}  // namespace

StatusField::StatusField(QWidget* parent) : QFrame(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(StatusFieldInterface);
    return true;
  }();
  (void)installed;
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void StatusField::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // One repaint shows the last of any number of texts set before it
  // (Format all sets one a line).
  if (!repaint_due_) {
    update(contentsRect());
    repaint_due_ = true;
  }
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

int StatusField::NeededWidth() const {
  // Both sides count: a text 40 pixels wide in a frame of 1 needs 40 + 2 * (2 + 1) = 46.
  return fontMetrics().horizontalAdvance(text_) + 2 * (kIndent + frameWidth());
}

int StatusField::NeededHeight() const { return fontMetrics().height() + 2 * frameWidth(); }

// SetText does not call updateGeometry, so a layout is not told when this hint changes.
QSize StatusField::sizeHint() const { return QSize(NeededWidth(), NeededHeight()); }

QSize StatusField::minimumSizeHint() const { return sizeHint(); }

void StatusField::paintEvent(QPaintEvent* event) {
  repaint_due_ = false;
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect inside = contentsRect().adjusted(kIndent, 0, -kIndent, 0);
  painter.setClipRect(contentsRect());
  painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

}  // namespace zorbic
