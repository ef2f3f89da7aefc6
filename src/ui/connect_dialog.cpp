/*
 * Sets up a titled dialog whose OK and Cancel buttons end it as accepted or rejected, with a
 * stretch above that holds them at the bottom.
 */
#include "ui/connect_dialog.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "ui/cp1252.h"

namespace zelvox::ui {

ConnectDialog::ConnectDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm3"));
  setWindowTitle(fromUtf8("Conectar ao painel"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* v = new QVBoxLayout(this);
  v->addStretch(1);
  v->addWidget(buttons);
}

}  // namespace zelvox::ui
