/*
 * Stacks the IP group box above the link test row and keeps both at the top.
 */
#include "ui/ethernet_page.h"

#include <QGridLayout>

#include "ui/field_editors.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

EthernetPage::EthernetPage(FieldEditors& f, QWidget* parent) : QWidget(parent) {
  QGroupBox* ip = f.groupBox("GBEthIP");
  // The cast relies on groupBox choosing a grid, which it does unless all entries are check boxes.
  // Column 2 holds the units.
  static_cast<QGridLayout*>(ip->layout())->setColumnStretch(2, 1);

  auto* v = new QVBoxLayout(this);
  v->addWidget(ip);
  v->addWidget(f.rowBox("GBEthLinkTest"));
  v->addStretch(1);
}

}  // namespace zelvox::ui
