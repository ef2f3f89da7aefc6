#pragma once

#include <QWidget>

namespace zelvox::ui {

// "Cód. Eventos": the event report code table with its transfer and file buttons.
class EventCodesPage : public QWidget {
  Q_OBJECT

 public:
  explicit EventCodesPage(QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
