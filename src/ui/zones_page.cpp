#include "ui/zones_page.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "ui/editor_bindings.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

using State = image::EditorState;

ZonesPage::ZonesPage(EditorBindings& b, QWidget* parent) : QWidget(parent) {
  QTableWidget* grid = form::gridPlaceholder("ZonesGrid", 9);

  SpinField* maxTrig = form::spin("SpinEdit_max_trig", 0, 9, SpinKeyFilter::RestartAt1);
  SpinField* smart = form::spin("SpinEdit4", 10, 255, SpinKeyFilter::RestartAt3);
  QCheckBox* byOpening =
      form::check("CBMaxTrigByZoneOpening", "Cancelamento automático por abertura de zona");
  b.bind(&State::SpinEdit_max_trig, maxTrig);
  b.bind(&State::SpinEdit4, smart);
  b.bind(&State::CBMaxTrigByZoneOpening, byOpening);

  QGroupBox* settings = form::group("GBZoneSettings", "Configurações das zonas");
  auto* g = new QGridLayout(settings);
  g->addWidget(form::label("Número de disparos para cancelar uma zona"), 0, 0, 1, 2);
  g->addWidget(maxTrig, 1, 0);
  g->addWidget(form::label("Tempo de Zona Inteligente"), 2, 0, 1, 2);
  g->addWidget(smart, 3, 0);
  g->addWidget(form::label("segundos"), 3, 1);
  g->addWidget(byOpening, 4, 0, 1, 2);
  g->setRowStretch(5, 1);

  auto* h = new QHBoxLayout(this);
  h->addWidget(grid, 1);
  h->addWidget(settings);
}

}  // namespace zelvox::ui
