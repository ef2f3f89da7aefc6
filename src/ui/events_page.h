#pragma once

#include <QWidget>

namespace zelvox::ui {

// "Eventos": the panel's event log.
class EventsPage : public QWidget {
  Q_OBJECT

 public:
  explicit EventsPage(QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
