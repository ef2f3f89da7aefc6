#pragma once

#include <QWidget>

namespace zelvox::ui {

class FieldEditors;

// "Monitoramento IP": the two monitoring servers and the link priority.
class IpMonitoringPage : public QWidget {
  Q_OBJECT

 public:
  explicit IpMonitoringPage(FieldEditors& fields, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
