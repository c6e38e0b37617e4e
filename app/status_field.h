// One field of the status bar: a sunken panel showing a line of plain text.
// Setting a text stores it and asks for a repaint, nothing more: a command
// that reports every line of a big text (Format all) costs no layout pass
// per line, and the field shows the last text when the window next paints.
#ifndef ZORBIC_APP_STATUS_FIELD_H_
#define ZORBIC_APP_STATUS_FIELD_H_

#include <QFrame>
#include <QString>

namespace zorbic {

class StatusField : public QFrame {
  Q_OBJECT

 public:
  explicit StatusField(QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  void SetText(const QString& text);
  // The width the text needs inside the frame and its indent.
  int NeededWidth() const;
  // The height any text needs inside the frame; no text is measured.
  int NeededHeight() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  bool repaint_due_ = false;  // an update of the text is asked for and not yet painted
};

}  // namespace zorbic

#endif  // ZORBIC_APP_STATUS_FIELD_H_
