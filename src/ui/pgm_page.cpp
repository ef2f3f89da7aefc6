#include "ui/pgm_page.h"

#include <QHBoxLayout>

#include "ui/field_editors.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

PgmPage::PgmPage(FieldEditors& f, QWidget* parent) : QWidget(parent) {
  // One group per output: its event list beside its mode list.
  auto* h = new QHBoxLayout(this);
  for (const char* output : {"GBPGM1", "GBPGM2"}) {
    QGroupBox* g = FieldEditors::emptyGroupBox(output);
    auto* gh = new QHBoxLayout(g);
    for (const image::FieldEntry* e : FieldEditors::entries(output)) {
      gh->addWidget(f.editor(*e), 0, Qt::AlignTop);
    }
    h->addWidget(g, 0, Qt::AlignTop);
  }
  h->addStretch(1);
}

}  // namespace zelvox::ui
