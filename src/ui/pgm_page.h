#pragma once

#include <QWidget>

namespace zelvox::ui {

class FieldEditors;

// "PGM": event and mode of the programmable outputs PGM 1 and PGM 2.
class PgmPage : public QWidget {
  Q_OBJECT

 public:
  explicit PgmPage(FieldEditors& fields, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
