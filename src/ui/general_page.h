#pragma once

#include <QWidget>

namespace zelvox::ui {

class FieldEditors;

// "Geral 1": model choice, general options, lockouts, sensors, keypad
// functions, delays, auto-arming and the failures that trigger the siren.
class GeneralPage : public QWidget {
  Q_OBJECT

 public:
  explicit GeneralPage(FieldEditors& fields, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
