/*
 * Lays out the zones page: a grid placeholder that takes the spare width and, beside it, a group
 * box filled from the field table in the order of its entries.
 */
#include "ui/zones_page.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "ui/field_editors.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

ZonesPage::ZonesPage(FieldEditors& f, QWidget* parent) : QWidget(parent) {
  QWidget* grid = form::gridPlaceholder("ZonesGrid");

  // Each numeric field under its caption, the check boxes across.
  QGroupBox* settings = FieldEditors::emptyGroupBox("GBZoneSettings");
  auto* g = new QGridLayout(settings);
  int row = 0;
  for (const image::FieldEntry* e : FieldEditors::entries("GBZoneSettings")) {
    if (e->editor == image::EditorKind::CheckBox) {
      g->addWidget(f.editor(*e), row++, 0, 1, 2);
      continue;
    }
    g->addWidget(f.label(*e), row++, 0, 1, 2);
    g->addWidget(f.editor(*e), row, 0);
    if (!e->unit.empty()) {
      g->addWidget(f.unit(*e), row, 1);
    }
    ++row;
  }
  // After the loop `row` is one past the last row used, so an empty row takes the spare height and
  // the fields stay together at the top.
  g->setRowStretch(row, 1);

  auto* h = new QHBoxLayout(this);
  h->addWidget(grid, 1);
  h->addWidget(settings);
}

}  // namespace zelvox::ui
