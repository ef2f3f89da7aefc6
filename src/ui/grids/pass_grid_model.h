#pragma once

#include <QAbstractTableModel>

#include <string>

#include "image/editor_state.h"

namespace zelvox::ui::grids {

// The users grid as a view of EditorState::PassGrid: model row i is grid row
// i + 1 (code slot i); columns as in the record (6, the code's fifth and sixth
// digits, is never shown). DisplayRole is what a cell shows, EditRole the cell
// as the record holds it.
class PassGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit PassGridModel(image::EditorState& state, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The six-digit option as the "Geral 1" box shows it now; it changes only
  // how codes are shown and edited.
  bool sixDigitCodes() const { return sixDigits_; }
  void setSixDigitCodes(bool on);

  // Grid row (1-64) of an index, and the record's cells of that row.
  static int gridRow(const QModelIndex& index) { return index.row() + 1; }
  std::string& cell(int gridRow, int column);
  const std::string& cell(int gridRow, int column) const;
  // Stores a code edit made in row gridRow; true when a cell changed.
  bool storeCode(int gridRow, const QString& editorText, bool changed);

  // Re-reads the record (after ShowEEPROM and friends). Permission cells that
  // do not hold a number are repaired to "0", as painting them would show.
  void refresh();

 private:
  image::EditorState& state_;
  bool sixDigits_ = false;
};

// Permission columns 2-5 are edited on rows 2-61, and only while the slot has a code.
bool permissionEditable(int gridRow, int column, const std::string& codeCell);

}  // namespace zelvox::ui::grids
