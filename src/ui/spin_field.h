#pragma once

#include <QAbstractSpinBox>

#include "ui/key_filters.h"

namespace zelvox::ui {

// A numeric field with up and down buttons. Unlike a plain spin box it keeps
// whatever the user typed until the field is left: then a number outside the
// range is replaced by the nearest bound, while a text that is not a number
// (an empty field) stays as it is and reads as the minimum.
class SpinField : public QAbstractSpinBox {
  Q_OBJECT

 public:
  SpinField(int minimum, int maximum, SpinKeyFilter filter, QWidget* parent = nullptr);

  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }

  // The integer in the text, or the minimum when the text is not a number.
  int value() const;
  // Shows the value clamped into the range.
  void setValue(int value);
  // What leaving the field does: clamps a number outside the range.
  void commit();

  QString text() const;
  void stepBy(int steps) override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  StepEnabled stepEnabled() const override;

 private:
  int minimum_;
  int maximum_;
  SpinKeyFilter filter_;
};

}  // namespace zelvox::ui
