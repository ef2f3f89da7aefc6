#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <utility>
#include <vector>

#include "ui/grids/column_fit.h"

namespace zelvox::ui::grids {

// What every grid of the program shares, on top of a Qt item view:
// - the wheel scrolls one row per notch and never moves the current cell;
// - scrolling or hiding the grid closes its cell editor, storing what the
//   editor holds first (choice editors store only a pick, so they drop it);
// - optionally the grid ignores the keyboard, so cells are chosen with the
//   mouse only, or with the arrow keys alone;
// - Space or F2 opens the current cell's editor and its choice list;
// - optionally selecting a cell opens its editor at once, and clicking the
//   current cell opens it again;
// - column widths that follow the font: each column at least its layout width
//   and wide enough for its header and texts, again when the font or style changes.
// View is QTableView or QTableWidget.
template <class View>
class GridBehaviour : public View {
 public:
  explicit GridBehaviour(QWidget* parent = nullptr) : View(parent) {
    this->verticalHeader()->hide();
    this->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    this->verticalHeader()->setMinimumSectionSize(8);
    this->verticalHeader()->setDefaultSectionSize(21);
    this->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    this->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    this->setSelectionMode(QAbstractItemView::SingleSelection);
    this->setWordWrap(false);
    QObject::connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
      if (opensOnSelect_ && index == this->currentIndex() && !cellEditorOpen()) {
        openCellEditor(index);
      }
    });
  }

  // The grid drops every key (Enter does nothing in it either); with `arrowsMove` the arrow
  // keys still move the current cell (Tab always leaves the grid).
  void setKeysIgnored(bool on, bool arrowsMove = false) {
    keysIgnored_ = on;
    arrowsMove_ = arrowsMove;
    this->setTabKeyNavigation(!on);
  }
  // Selecting a cell opens the cell's editor, if it has one.
  void setOpensEditorOnSelect(bool on) {
    opensOnSelect_ = on;
    this->setEditTriggers(on ? QAbstractItemView::CurrentChanged
                             : QAbstractItemView::NoEditTriggers);
  }

  // The columns' layout widths and texts; with `minimumFits` the grid is never narrower
  // than its columns.
  void setColumnFits(std::vector<ColumnFit> fits, bool minimumFits = true) {
    fits_ = std::move(fits);
    minimumFits_ = minimumFits;
    applyColumnFits();
    if (QAbstractItemModel* m = this->model()) {
      // Headers that the model fills later (from the editor state) are fitted then.
      auto refit = [this] {
        if (headerTexts() != fittedHeaders_) {
          applyColumnFits();
        }
      };
      refits_[0] = QObject::connect(m, &QAbstractItemModel::headerDataChanged, this, refit);
      refits_[1] = QObject::connect(m, &QAbstractItemModel::modelReset, this, refit);
    }
  }

  ~GridBehaviour() override {
    // A model that is the view's own child resets while the view is being destroyed.
    for (const QMetaObject::Connection& c : refits_) {
      QObject::disconnect(c);
    }
  }

  bool cellEditorOpen() const { return this->state() == QAbstractItemView::EditingState; }

  // Closes the open cell editor; an editor that stores on leaving stores first.
  void closeCellEditor() {
    if (!cellEditorOpen()) {
      return;
    }
    if (QWidget* editor = this->indexWidget(this->currentIndex())) {
      this->commitData(editor);
      this->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
  }

  // Closes the open cell editor without storing it (the record it would store
  // into has been replaced).
  void discardCellEditor() {
    if (!cellEditorOpen()) {
      return;
    }
    if (QWidget* editor = this->indexWidget(this->currentIndex())) {
      this->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
  }

  // Opens the editor of a cell that has one; false when it has none.
  bool openCellEditor(const QModelIndex& index) {
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEditable)) {
      return false;
    }
    return this->edit(index, QAbstractItemView::AllEditTriggers, nullptr);
  }

  // The first fully visible data row (0-based) and one-row scrolling.
  int topRow() const { return this->verticalScrollBar()->value(); }
  void scrollRows(int rows) {
    this->verticalScrollBar()->setValue(this->verticalScrollBar()->value() + rows);
  }

 protected:
  void wheelEvent(QWheelEvent* event) override {
    wheelDelta_ += event->angleDelta().y();
    constexpr int kNotch = 120;
    while (wheelDelta_ >= kNotch) {
      wheelDelta_ -= kNotch;
      scrollRows(-1);
    }
    while (wheelDelta_ <= -kNotch) {
      wheelDelta_ += kNotch;
      scrollRows(1);
    }
    event->accept();
  }

  void keyPressEvent(QKeyEvent* event) override {
    // Space or F2 opens the current cell's editor and, for a choice, its list, so that a
    // grid whose editors open on selection can be edited without a mouse.
    if (opensOnSelect_ && event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_F2)) {
      openCellChoices();
      event->accept();
      return;
    }
    if (keysIgnored_ && !(arrowsMove_ && isArrowKey(event))) {
      event->accept();
      return;
    }
    View::keyPressEvent(event);
  }

  void keyboardSearch(const QString&) override {}  // typing never jumps to a row

  void scrollContentsBy(int dx, int dy) override {
    closeCellEditor();
    View::scrollContentsBy(dx, dy);
  }

  void hideEvent(QHideEvent* event) override {
    closeCellEditor();
    View::hideEvent(event);
  }

  void changeEvent(QEvent* event) override {
    View::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
      applyColumnFits();
    }
  }

 private:
  static bool isArrowKey(const QKeyEvent* event) {
    switch (event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Left:
      case Qt::Key_Right:
        return event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
      default:
        return false;
    }
  }

  void openCellChoices() {
    const QModelIndex current = this->currentIndex();
    if (!cellEditorOpen()) {
      openCellEditor(current);
    }
    QWidget* editor = this->indexWidget(current);
    if (!editor) {
      return;
    }
    editor->setFocus(Qt::OtherFocusReason);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      combo->showPopup();
    }
  }

  QStringList headerTexts() const {
    QStringList texts;
    if (const QAbstractItemModel* m = this->model()) {
      for (int c = 0; c < m->columnCount(); ++c) {
        texts << m->headerData(c, Qt::Horizontal).toString();
      }
    }
    return texts;
  }

  void applyColumnFits() {
    if (fits_.empty()) {
      return;
    }
    fittedHeaders_ = headerTexts();
    const int columns = fitColumnWidths(*this, fits_);
    if (minimumFits_) {
      const int scrollBar = this->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
      this->setMinimumWidth(columns + scrollBar + 2 * this->frameWidth() + 2);
    }
  }

  std::vector<ColumnFit> fits_;
  QStringList fittedHeaders_;
  QMetaObject::Connection refits_[2];
  bool minimumFits_ = true;
  bool keysIgnored_ = false;
  bool arrowsMove_ = false;
  bool opensOnSelect_ = false;
  int wheelDelta_ = 0;
};

}  // namespace zelvox::ui::grids
