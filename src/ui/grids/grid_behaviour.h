#pragma once

#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace zelvox::ui::grids {

// What every grid of the program shares, on top of a Qt item view:
// - the wheel scrolls one row per notch and never moves the current cell;
// - scrolling or hiding the grid closes its cell editor, storing what the
//   editor holds first (choice editors store only a pick, so they drop it);
// - optionally the grid ignores the keyboard, so cells are chosen with the
//   mouse only;
// - optionally selecting a cell opens its editor at once, and clicking the
//   current cell opens it again.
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

  // The grid drops every key (Enter does nothing in it either).
  void setKeysIgnored(bool on) {
    keysIgnored_ = on;
    this->setTabKeyNavigation(!on);
  }
  // Selecting a cell opens the cell's editor, if it has one.
  void setOpensEditorOnSelect(bool on) {
    opensOnSelect_ = on;
    this->setEditTriggers(on ? QAbstractItemView::CurrentChanged
                             : QAbstractItemView::NoEditTriggers);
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
    if (keysIgnored_) {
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

 private:
  bool keysIgnored_ = false;
  bool opensOnSelect_ = false;
  int wheelDelta_ = 0;
};

}  // namespace zelvox::ui::grids
