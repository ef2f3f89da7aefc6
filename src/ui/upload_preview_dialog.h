#pragma once

#include <QDialog>

#include <vector>

#include "image/decoded_fields.h"

class QLabel;

namespace zelvox::ui {

class FieldChangesView;

// Shown before an upload: what it will change in the panel, compared with what
// the panel is known to hold (or a notice that this is unknown). "Enviar"
// accepts, "Cancelar" rejects and nothing is sent.
class UploadPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  // known: the panel's content is known, and changes lists what differs from it.
  UploadPreviewDialog(const QString& title, const QString& basis, bool known,
                      const std::vector<image::FieldChange>& changes, QWidget* parent = nullptr);

  FieldChangesView* changesView() const { return view_; }

 private:
  FieldChangesView* view_ = nullptr;
};

}  // namespace zelvox::ui
