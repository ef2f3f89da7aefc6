#pragma once

#include <QTreeWidget>

#include <vector>

#include "image/decoded_fields.h"

namespace zelvox::ui {

// The list of fields that differ between two configurations: page, field
// caption, the value on each side. The two value columns are titled by what
// is compared ("Valor atual" / "Novo valor", "Na versão" / "Nos editores").
class FieldChangesView : public QTreeWidget {
  Q_OBJECT

 public:
  FieldChangesView(const QString& beforeTitle, const QString& afterTitle,
                   QWidget* parent = nullptr);

  void setChanges(const std::vector<image::FieldChange>& changes);
};

}  // namespace zelvox::ui
