#pragma once

#include <QAbstractTableModel>

#include "image/editor_state.h"
#include "messages/name_grid_texts.h"

namespace zelvox::ui::grids {

// Which of the six name grids of "Mensagens" a grid is.
struct NameGridKind {
  const char* objectName;                              // "SGNameZones", ...
  messages::NameGrid messages::NameGridTexts::*texts;  // its lists in the record
  int fixedRows;   // data rows shown; 0: one per zone of the selected model
  int labelWidth;  // column widths
  int textWidth;
  int rowHeight;
  bool limited;  // the 14-character typing rule and the cut on store apply
};

// The six grids, in the order of the page: zones, users, devices, PGM (its
// group is hidden), wireless panic and wireless fire.
const NameGridKind& nameGridKind(int which);
inline constexpr int kNameGridCount = 6;

// One name grid as a view of its lists in EditorState::names: column 0 the
// label, column 1 the editable name. Model row i is grid row i + 1.
class NameGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  NameGridModel(image::EditorState& state, const NameGridKind& kind, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // SGNameZonesSetEditText: a stored name longer than 14 characters keeps its
  // first 14 (not in the PGM grid, which has no typing limits).
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  void refresh();

 private:
  messages::NameGrid& grid() const { return state_.names.*(kind_.texts); }

  image::EditorState& state_;
  const NameGridKind& kind_;
  int rows_ = 0;
};

}  // namespace zelvox::ui::grids
