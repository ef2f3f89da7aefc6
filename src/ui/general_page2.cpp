#include "ui/general_page2.h"

#include <QHBoxLayout>

#include "image/editor_item_lists.h"
#include "ui/editor_bindings.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

using State = image::EditorState;

GeneralPage2::GeneralPage2(EditorBindings& b, QWidget* parent) : QWidget(parent) {
  RadioGroup* wiring =
      form::radios("RadioGroup5", "Ligação dos Sensores", image::kSensorWiringItems, 2);
  b.bind(&State::RadioGroup5, wiring);

  QLabel* note = form::label(
      "As configurações abaixo estão disponíveis apenas na versão 1.3 ou superior das centrais de "
      "alarme. ");
  note->setObjectName(QStringLiteral("LblFirmwareNote"));
  note->setWordWrap(true);

  const QString hint =
      form::text("Os eventos selecionados serão enviados o restante será bloqueado");
  auto listGroup = [&](const char* groupName, std::string_view caption, QListWidget* list) {
    list->setToolTip(hint);
    QGroupBox* g = form::group(groupName, caption);
    (new QVBoxLayout(g))->addWidget(list);
    return g;
  };
  QListWidget* open = form::checkList("CLBEventosHabOpen", image::kOpeningEventItems);
  QListWidget* close = form::checkList("CLBEventosHabClose", image::kClosingEventItems);
  b.bind(&State::CLBEventosHabOpen, open);
  b.bind(&State::CLBEventosHabClose, close);

  auto* lists = new QHBoxLayout;
  lists->addWidget(listGroup("GBEventsOpen", "Eventos Habilitados (Abertura)", open));
  lists->addWidget(listGroup("GBEventsClose", "Eventos Habilitados (Fechamento)", close));

  setToolTip(hint);
  auto* v = new QVBoxLayout(this);
  v->addWidget(wiring);
  v->addWidget(note);
  v->addLayout(lists, 1);
}

}  // namespace zelvox::ui
