#pragma once

#include <QColor>
#include <QWidget>

namespace zelvox::ui::session {

// A small round indicator light: its colour while lit, a dark shade of it while off. A screen
// reader reads its caption and state ("Partição A: ativada").
class LedIndicator : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool lit READ isLit WRITE setLit)

 public:
  explicit LedIndicator(QColor color = QColor(0, 200, 0), QWidget* parent = nullptr);

  bool isLit() const { return lit_; }
  void setLit(bool lit);
  // What the light stands for and the words for its two states.
  void setCaption(const QString& caption, const QString& litText, const QString& offText);
  // "Partição A: ativada"; empty without a caption.
  QString spokenName() const;
  QColor color() const { return color_; }
  // The colour the centre of the light shows now.
  QColor shownColor() const;

  QSize sizeHint() const override { return {17, 17}; }
  QSize minimumSizeHint() const override { return {13, 13}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void tellName();

  QColor color_;
  bool lit_ = false;
  QString caption_;
  QString litText_;
  QString offText_;
};

}  // namespace zelvox::ui::session
