#pragma once

#include <QWidget>

namespace zelvox::ui {

class EditorBindings;

// "Zonas": the zones grid and the zone-wide settings beside it.
class ZonesPage : public QWidget {
  Q_OBJECT

 public:
  explicit ZonesPage(EditorBindings& bindings, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
