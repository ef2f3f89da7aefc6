/*
 * Builds the confirmation window that comes before an upload: a basis text, a count of the
 * changes, the list of them and two buttons wired to accept and reject. All of it is set once from
 * the constructor's arguments, and the caller learns the choice from the dialog's result.
 */
#include "ui/upload_preview_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/field_changes_view.h"

namespace zelvox::ui {

UploadPreviewDialog::UploadPreviewDialog(const QString& title, const QString& basis, bool known,
                                         const std::vector<image::FieldChange>& changes,
                                         QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("UploadPreview"));
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  auto* basisLabel = new QLabel(basis, this);
  basisLabel->setObjectName(QStringLiteral("PreviewBasis"));
  basisLabel->setWordWrap(true);
  layout->addWidget(basisLabel);

  auto* summary = new QLabel(this);
  summary->setObjectName(QStringLiteral("PreviewSummary"));
  summary->setText(changes.empty() ? QStringLiteral("Nenhum campo será alterado.")
                                   : QStringLiteral("Campos que serão alterados: %1.")
                                         .arg(static_cast<int>(changes.size())));
  // When the panel's content is unknown, an empty list would read as "no field will change", so
  // the count is hidden.
  summary->setVisible(known);
  layout->addWidget(summary);

  view_ = new FieldChangesView(QStringLiteral("Valor atual"), QStringLiteral("Novo valor"), this);
  view_->setChanges(changes);
  // The view is created even for an empty list and only hidden, so changesView() gives an object
  // either way.
  view_->setVisible(!changes.empty());
  summary->setBuddy(view_);
  layout->addWidget(view_, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* send = buttons->addButton(QStringLiteral("&Enviar"), QDialogButtonBox::AcceptRole);
  send->setObjectName(QStringLiteral("PreviewSend"));
  QPushButton* cancel =
      buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("PreviewCancel"));
  // A slip of the Enter key sends nothing.
  cancel->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The height follows the same test as the view's visibility: 160 without it, 440 with it.
  resize(760, changes.empty() ? 160 : 440);
}

}  // namespace zelvox::ui
