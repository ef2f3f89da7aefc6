#pragma once

#include <QWidget>

class QAction;

namespace zelvox::ui {

// "Mensagens": the keypad name grids and the buttons that move the names to
// and from the panel.
class MessagesPage : public QWidget {
  Q_OBJECT

 public:
  MessagesPage(QAction* downloadMessages, QAction* sendMessages, QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
