/*
 * Asks whether to end a connection that is still open and gives the answer as the dialog's result:
 * accepted for "Sim", rejected for "Cancelar". It does not disconnect anything itself; that is
 * left to the caller.
 */
#include "ui/disconnect_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/grids/cp1252.h"

namespace zelvox::ui {

// Only a title bar is asked for, so there is no close button; Escape still counts as a refusal.
DisconnectDialog::DisconnectDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("TForm4"));
  setModal(true);
  auto* question = new QLabel(fromUtf8("Ainda conectado a central, deseja desconectar?"), this);
  question->setObjectName(QStringLiteral("Label1"));
  question->setAlignment(Qt::AlignCenter);
  auto* yes = new QPushButton(QStringLiteral("Sim"), this);
  yes->setObjectName(QStringLiteral("OKBtn"));
  // Enter therefore answers yes.
  yes->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  connect(yes, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(yes);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(question);
  v->addLayout(buttons);
  setFixedSize(328, 81);
}

}  // namespace zelvox::ui
