#pragma once

#include <QWidget>

namespace zelvox::ui {

class EditorBindings;

// "Monitoramento IP": the two monitoring servers and the link priority.
class IpMonitoringPage : public QWidget {
  Q_OBJECT

 public:
  explicit IpMonitoringPage(EditorBindings& bindings, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
