/*
 * Lays out the page in three columns from editors that FieldEditors supplies by group name. The
 * page makes only the layouts and the phones placeholder itself; adding the widgets to its layouts
 * makes them its children.
 */
#include "ui/communication_page.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "ui/field_editors.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

CommunicationPage::CommunicationPage(FieldEditors& f, QWidget* parent) : QWidget(parent) {
  QWidget* phones = form::gridPlaceholder("PhonesGrid");

  // Monitoring accounts side by side, each field as wide as five letters.
  QGroupBox* accounts = FieldEditors::emptyGroupBox("GBAccounts");
  auto* ag = new QGridLayout(accounts);
  int column = 0;
  // Each entry takes two columns, label then editor: the first uses 0 and 1, the second 2 and 3.
  // After two entries column is 4, and that empty column takes the stretch.
  for (const image::FieldEntry* e : FieldEditors::entries("GBAccounts")) {
    QWidget* edit = f.editor(*e);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")) + 12);
    ag->addWidget(f.label(*e), 0, column++);
    ag->addWidget(edit, 0, column++);
  }
  ag->setColumnStretch(column, 1);

  QGroupBox* dialling = f.groupBox("GBDialling");
  QGroupBox* remote = f.groupBox("GBRemoteAccess");
  // The two protocol selectors, then the reporting mode.
  const auto selectors = FieldEditors::ungrouped(image::PageId::Comunicacao);
  QGroupBox* test = f.groupBox("GBPeriodicTest");
  QGroupBox* options = f.groupBox("GBReportOptions");

  auto* left = new QVBoxLayout;
  left->addWidget(phones, 1);
  left->addWidget(accounts);
  left->addWidget(dialling);
  auto* middle = new QVBoxLayout;
  middle->addWidget(remote);
  middle->addWidget(f.editor(*selectors[0]));
  middle->addWidget(f.editor(*selectors[1]));
  middle->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(f.editor(*selectors[2]));
  right->addWidget(test);
  right->addWidget(options);
  right->addStretch(1);

  auto* h = new QHBoxLayout(this);
  h->addLayout(left, 3);
  h->addLayout(middle, 2);
  h->addLayout(right, 2);
}

}  // namespace zelvox::ui
