#pragma once

#include <QWidget>

namespace zelvox::ui {

class FieldEditors;

// "Geral 2": sensor wiring and the opening and closing events that are
// reported to the monitoring station.
class GeneralPage2 : public QWidget {
  Q_OBJECT

 public:
  explicit GeneralPage2(FieldEditors& fields, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
