#pragma once

#include <QWidget>

namespace zelvox::ui {

class EditorBindings;

// "Ethernet": the panel's own IP settings and its link test period.
class EthernetPage : public QWidget {
  Q_OBJECT

 public:
  explicit EthernetPage(EditorBindings& bindings, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
