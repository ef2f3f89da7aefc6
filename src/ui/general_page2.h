#pragma once

#include <QWidget>

namespace zelvox::ui {

class EditorBindings;

// "Geral 2": sensor wiring and the opening and closing events that are
// reported to the monitoring station.
class GeneralPage2 : public QWidget {
  Q_OBJECT

 public:
  explicit GeneralPage2(EditorBindings& bindings, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
