#include "ui/gprs_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

#include "ui/field_editors.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

GprsPage::GprsPage(FieldEditors& f, QWidget* parent) : QWidget(parent) {
  auto* chipsRow = new QHBoxLayout;
  chipsRow->addWidget(f.groupBox("GBChip1"));
  chipsRow->addWidget(f.groupBox("GBChip2"));

  QGroupBox* dns = f.groupBox("GBGprsDns");
  QGroupBox* link = f.rowBox("GBGprsLinkTest");
  QGroupBox* reconnect = f.rowBox("GBGprsReconnect");

  // Alternative paths the panel supports but this page does not offer: their
  // group stays hidden and the boxes' bits pass through unchanged. The number
  // fields beside them hold nothing of the image.
  QGroupBox* alternatives = FieldEditors::emptyGroupBox("GBAlternativePaths");
  auto* ah = new QGridLayout(alternatives);
  const char* numbers[] = {"EdtSMSNumber", "EdtCSDNumber"};
  int row = 0;
  for (const image::FieldEntry* e : FieldEditors::entries("GBAlternativePaths")) {
    ah->addWidget(f.editor(*e), row, 0);
    ah->addWidget(form::named(new QLineEdit, numbers[row]), row, 1);
    ++row;
  }
  ah->addWidget(form::named(new QCheckBox, "CheckBox9"), 2, 0);
  ah->addWidget(form::named(new QLineEdit, "Edit5"), 2, 1);
  alternatives->setVisible(false);

  auto* lower = new QHBoxLayout;
  lower->addWidget(dns);
  auto* times = new QVBoxLayout;
  times->addWidget(link);
  times->addWidget(reconnect);
  lower->addLayout(times, 1);

  auto* v = new QVBoxLayout(this);
  v->addLayout(chipsRow);
  v->addLayout(lower);
  v->addWidget(alternatives);
  v->addStretch(1);
}

}  // namespace zelvox::ui
