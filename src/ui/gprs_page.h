#pragma once

#include <QWidget>

namespace zelvox::ui {

class EditorBindings;

// "GPRS": the two SIM chips, DNS servers, link test period and reconnection time.
class GprsPage : public QWidget {
  Q_OBJECT

 public:
  explicit GprsPage(EditorBindings& bindings, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
