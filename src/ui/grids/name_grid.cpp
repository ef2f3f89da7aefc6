#include "ui/grids/name_grid.h"

#include <algorithm>
#include <array>

#include "ui/grids/banded_delegate.h"
#include "ui/grids/cell_text.h"
#include "ui/grids/filtered_line_edit.h"
#include "ui/grids/text_grid_keys.h"

namespace zelvox::ui::grids {
namespace {

using Texts = messages::NameGridTexts;

constexpr std::array<NameGridKind, kNameGridCount> kKinds{{
    {"SGNameZones", &Texts::SGNameZones, 0, 51, 183, 21, true},
    {"SGNameUsers", &Texts::SGNameUsers, 62, 50, 185, 24, true},
    {"SGNameDevices", &Texts::SGNameDevices, 8, 48, 185, 21, true},
    {"SGNamePGM", &Texts::SGNamePGM, 16, 50, 185, 21, false},
    {"SGNamePanicSF", &Texts::SGNamePanicSF, 16, 50, 185, 21, true},
    {"SGNameFireSF", &Texts::SGNameFireSF, 16, 50, 185, 21, true},
}};

constexpr int kTextColumn = 1;

}  // namespace

const NameGridKind& nameGridKind(int which) {
  return kKinds[static_cast<std::size_t>(std::clamp(which, 0, kNameGridCount - 1))];
}

// --- Model --------------------------------------------------------------------

NameGridModel::NameGridModel(image::EditorState& state, const NameGridKind& kind, QObject* parent)
    : QAbstractTableModel(parent), state_(state), kind_(kind) {
  refresh();
}

int NameGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int NameGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant NameGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
    return {};
  }
  const auto& list = index.column() == kTextColumn ? grid().texts : grid().labels;
  const auto i = static_cast<std::size_t>(index.row());
  return i < list.size() ? cellToQString(list[i]) : QString();
}

QVariant NameGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return cellToQString(grid().headers[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags NameGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) {
    return Qt::NoItemFlags;
  }
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == kTextColumn) {
    f |= Qt::ItemIsEditable;
  }
  return f;
}

bool NameGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.column() != kTextColumn) {
    return false;
  }
  std::string text = cellFromQString(value.toString());
  if (kind_.limited) {
    text = messages::cutNameText(text);
  }
  auto& texts = grid().texts;
  const auto i = static_cast<std::size_t>(index.row());
  if (texts.size() <= i) {
    texts.resize(i + 1);
  }
  texts[i] = std::move(text);
  emit dataChanged(index, index);
  return true;
}

void NameGridModel::refresh() {
  beginResetModel();
  rows_ = kind_.fixedRows > 0 ? kind_.fixedRows
                              : std::clamp(state_.presentation.SGNameZonesRowCount - 1, 0,
                                           static_cast<int>(messages::kZoneNameRows));
  endResetModel();
}

// --- Grid ---------------------------------------------------------------------

class NameGrid::Delegate : public BandedDelegate {
 public:
  Delegate(bool limited, QObject* parent)
      : BandedDelegate(Qt::AlignLeft, parent), limited_(limited) {}

  // Set by the grid just before an editor opens: whether a keystroke opens it.
  void setOpeningByKey(bool on) { openingByKey_ = on; }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    FilteredLineEdit::Filter filter;
    if (limited_) {
      filter = [](QChar key, const QString& text, bool opened) {
        return nameKeyAccepted(key, text, opened);
      };
    }
    auto* edit = new FilteredLineEdit(std::move(filter), parent);
    edit->setObjectName(QStringLiteral("NameEditor"));
    edit->setFrame(false);
    colourEditor(edit, index);
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // SGNameZonesGetEditText: filling the editor sets the marker for the key
    // that opens it.
    auto* edit = static_cast<FilteredLineEdit*>(editor);
    edit->setText(index.data(Qt::EditRole).toString());
    edit->setEditorOpenedMarker(openingByKey_);
  }

 private:
  bool limited_;
  bool openingByKey_ = false;
};

NameGrid::NameGrid(image::EditorState& state, const NameGridKind& kind, QWidget* parent)
    : GridBehaviour<QTableView>(parent),
      model_(new NameGridModel(state, kind, this)),
      delegate_(new Delegate(kind.limited, this)) {
  setObjectName(QString::fromLatin1(kind.objectName));
  setModel(model_);
  setItemDelegate(delegate_);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  verticalHeader()->setDefaultSectionSize(kind.rowHeight);
  setColumnWidth(0, kind.labelWidth);
  setColumnWidth(1, kind.textWidth);
  horizontalHeader()->setStretchLastSection(true);
  setMinimumWidth(kind.labelWidth + kind.textWidth + 24);
}

bool NameGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  delegate_->setOpeningByKey(trigger == QAbstractItemView::AnyKeyPressed);
  const bool opened = GridBehaviour<QTableView>::edit(index, trigger, event);
  delegate_->setOpeningByKey(false);
  return opened;
}

void NameGrid::refresh() {
  closeCellEditor();
  model_->refresh();
}

}  // namespace zelvox::ui::grids
