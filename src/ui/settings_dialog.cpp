/*
 * Builds a dialog holding only OK and Cancel, which close it as accepted or rejected; the stretch
 * added before them keeps the buttons at the bottom when the dialog grows.
 */
#include "ui/settings_dialog.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "ui/cp1252.h"

namespace zelvox::ui {

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm2"));
  setWindowTitle(fromUtf8("Configurações"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* v = new QVBoxLayout(this);
  v->addStretch(1);
  v->addWidget(buttons);
}

}  // namespace zelvox::ui
