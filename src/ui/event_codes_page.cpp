/*
 * Puts the code table's placeholder beside a column of buttons, each with an object name by which
 * it can be found.
 */
#include "ui/event_codes_page.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "ui/form_helpers.h"

namespace zelvox::ui {

EventCodesPage::EventCodesPage(QWidget* parent) : QWidget(parent) {
  auto button = [](const char* name, std::string_view caption) {
    return form::named(new QPushButton(form::text(caption)), name);
  };
  QPushButton* down = button("DownCodEve", "Baixar");
  QPushButton* up = button("UpCodEv", "Enviar");
  // The transfers need a panel: enabled once a session reports its status.
  down->setEnabled(false);
  up->setEnabled(false);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(down);
  buttons->addWidget(up);
  // The gap sets the two panel transfers apart from the file buttons.
  buttons->addSpacing(12);
  buttons->addWidget(button("Button1", "Salvar"));
  buttons->addWidget(button("Button6", "Abrir"));
  buttons->addStretch(1);

  auto* h = new QHBoxLayout(this);
  // Stretch 1 gives the table all the width the buttons leave over.
  h->addWidget(form::gridPlaceholder("CodesGrid"), 1);
  h->addLayout(buttons);
}

}  // namespace zelvox::ui
