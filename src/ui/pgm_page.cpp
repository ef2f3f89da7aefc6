#include "ui/pgm_page.h"

#include <QHBoxLayout>

#include "image/editor_item_lists.h"
#include "ui/editor_bindings.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

using State = image::EditorState;

PgmPage::PgmPage(EditorBindings& b, QWidget* parent) : QWidget(parent) {
  struct Output {
    const char* group;
    std::string_view caption;
    const char* eventName;
    std::string_view eventCaption;
    int State::*event;
    const char* modeName;
    int State::*mode;
  };
  const Output outputs[] = {
      {"GBPGM1", "PGM 1", "RadioGroupPGM1", "Eventos", &State::RadioGroupPGM1, "RadioGroupPGM1mode",
       &State::RadioGroupPGM1mode},
      {"GBPGM2", "PGM 2", "RadioGroupPGM2", "Evento", &State::RadioGroupPGM2, "RadioGroupPGM2mode",
       &State::RadioGroupPGM2mode},
  };
  auto* h = new QHBoxLayout(this);
  for (const Output& o : outputs) {
    RadioGroup* event = form::radios(o.eventName, o.eventCaption, image::kPgmEventItems);
    RadioGroup* mode = form::radios(o.modeName, "Modo", image::kPgmModeItems);
    b.bind(o.event, event);
    b.bind(o.mode, mode);
    QGroupBox* g = form::group(o.group, o.caption);
    auto* gh = new QHBoxLayout(g);
    gh->addWidget(event, 0, Qt::AlignTop);
    gh->addWidget(mode, 0, Qt::AlignTop);
    h->addWidget(g, 0, Qt::AlignTop);
  }
  h->addStretch(1);
}

}  // namespace zelvox::ui
