/*
 * Declares the table model over the phone slots; it holds a reference to the editor state, so
 * reads and edits act on the record itself.
 */
#pragma once

#include <QAbstractTableModel>

#include "image/editor_state.h"

namespace zelvox::ui::grids {

// EditorState::PhonesGrid rows 1-8 (model row i = phone slot i + 1): slot
// label, function and the editable number.
class PhonesGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Model rows 0 to 7 reach record rows 1 to 8, so the record needs at least nine rows.
  static constexpr int kShownSlots = 8;
  static constexpr int kNumberColumn = 2;

  explicit PhonesGridModel(image::EditorState& state, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  void refresh();

 private:
  // Not owned: the state must outlive the model.
  image::EditorState& state_;
};

}  // namespace zelvox::ui::grids
