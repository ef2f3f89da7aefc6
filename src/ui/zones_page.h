#pragma once

#include <QWidget>

namespace zelvox::ui {

class FieldEditors;

// "Zonas": the zones grid and the zone-wide settings beside it.
class ZonesPage : public QWidget {
  Q_OBJECT

 public:
  explicit ZonesPage(FieldEditors& fields, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
