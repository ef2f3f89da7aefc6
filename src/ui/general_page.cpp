/*
 * Lays out one settings page as three side-by-side columns of group boxes obtained from the shared
 * field editors, with no logic left after construction.
 */
#include "ui/general_page.h"

#include <QHBoxLayout>

#include "ui/field_editors.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

GeneralPage::GeneralPage(FieldEditors& f, QWidget* parent) : QWidget(parent) {
  auto* columns = new QHBoxLayout(this);
  auto column = [columns](std::initializer_list<QWidget*> widgets) {
    auto* v = new QVBoxLayout;
    for (QWidget* w : widgets) {
      v->addWidget(w);
    }
    // The trailing stretch takes the spare height, keeping each column's boxes at the top.
    v->addStretch(1);
    columns->addLayout(v);
  };
  column({f.editor(image::modelSelectorField()), f.groupBox("GBGeneral"), f.groupBox("GBTimes")});
  column({f.groupBox("GBLockouts"), f.groupBox("GBSensors"), f.groupBox("GBAutoArm")});
  column({f.groupBox("GBKeypad"), f.groupBox("GBFailures")});
}

}  // namespace zelvox::ui
