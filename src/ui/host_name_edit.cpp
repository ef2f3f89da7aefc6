#include "ui/host_name_edit.h"

#include <QKeyEvent>

#include "ui/key_filters.h"

namespace zelvox::ui {

HostNameEdit::HostNameEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(kMaxLength);
}

void HostNameEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  if (typed.size() == 1 && !hostNameAccepts(typed.front())) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace zelvox::ui
