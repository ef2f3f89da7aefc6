#pragma once

#include <QWidget>

namespace zelvox::ui {

class FieldEditors;

// "Comunicação": phones, remote access, protocols, reporting mode, periodic
// test, monitoring accounts, dialling and the report options.
class CommunicationPage : public QWidget {
  Q_OBJECT

 public:
  explicit CommunicationPage(FieldEditors& fields, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
