#pragma once

#include <QWidget>

namespace zelvox::ui {

class FieldEditors;

// "Ethernet": the panel's own IP settings and its link test period.
class EthernetPage : public QWidget {
  Q_OBJECT

 public:
  explicit EthernetPage(FieldEditors& fields, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
