#pragma once

#include <QWidget>

namespace zelvox::ui {

class FieldEditors;

// "GPRS": the two SIM chips, DNS servers, link test period and reconnection time.
class GprsPage : public QWidget {
  Q_OBJECT

 public:
  explicit GprsPage(FieldEditors& fields, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
