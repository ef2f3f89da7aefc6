/*
 * Describes the page's lights and zone grid to assistive technology through Qt's accessibility
 * interfaces. Once installed, the factory wraps a light or a grid when Qt asks for its interface.
 * The grid's wrapper creates cell interfaces on demand, registers them with Qt and keeps their ids
 * until it is destroyed. Cells hold no zone state: they ask the grid for names and rectangles, and
 * a press is passed on as the grid's own click signal.
 */
#include "ui/session/session_accessibles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include "ui/session/led_indicator.h"
#include "ui/session/zone_grid.h"

namespace zelvox::ui::session {
namespace {

// A light reads as a label that says what it stands for and whether it is on.
class LedAccessible : public QAccessibleWidget {
 public:
  explicit LedAccessible(LedIndicator* led) : QAccessibleWidget(led, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = static_cast<const LedIndicator*>(widget())->spokenName();
      // A light without a spoken name falls back to the name Qt derives for the widget.
      if (!name.isEmpty()) {
        return name;
      }
    }
    return QAccessibleWidget::text(t);
  }
};

class ZoneGridAccessible;

// One zone of the grid: a table cell named "03: aberta". A click bypasses the zone, as the
// mouse does.
class ZoneCellAccessible : public QAccessibleInterface,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface {
 public:
  // The QPointer turns null when the grid is destroyed, so a cell that a client still holds can
  // report itself invalid instead of reaching a dead widget.
  ZoneCellAccessible(ZoneGrid* grid, int zone) : grid_(grid), zone_(zone) {}

  bool isValid() const override { return !grid_.isNull(); }
  // A cell is painted by the grid and has no QObject of its own; clients reach it through parent()
  // and child().
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return grid_ ? grid_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!grid_ || t != QAccessible::Name) {
      return {};
    }
    return grid_->cellName(ZoneGrid::columnOf(zone_), ZoneGrid::rowOf(zone_));
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!grid_) {
      return {};
    }
    const QRect r = grid_->cellRect(ZoneGrid::columnOf(zone_), ZoneGrid::rowOf(zone_));
    // cellRect() is in the grid's coordinates while accessibility clients expect screen
    // coordinates, so the corner is mapped and the size kept.
    return QRect(grid_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!grid_ || !grid_->isVisible()) {
      s.invisible = true;
    }
    s.selectable = false;
    return s;
  }
  // The casts matter: with several base classes, each base may sit at a different address inside
  // the object, and the caller turns the void pointer straight back into the interface it asked
  // for.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) {
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    if (type == QAccessible::ActionInterface) {
      return static_cast<QAccessibleActionInterface*>(this);
    }
    return nullptr;
  }

  // Table cell.
  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return ZoneGrid::columnOf(zone_); }
  int rowIndex() const override { return ZoneGrid::rowOf(zone_); }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

  // Action: a press toggles the zone's bypass, like a click.
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (grid_ && name == pressAction()) {
      // Emits the grid's signal in its place, so whatever is connected to cellClicked runs the
      // same way as for the mouse. Other action names are ignored.
      emit grid_->cellClicked(ZoneGrid::columnOf(zone_), ZoneGrid::rowOf(zone_));
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<ZoneGrid> grid_;
  int zone_;
};

// The zone grid: a table of 5 rows and 10 columns holding the 48 zones.
class ZoneGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ZoneGridAccessible(ZoneGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

  // The cells are registered under ids of their own, so Qt would keep them after the table is
  // gone; deleting by id removes both the registration and the object.
  ~ZoneGridAccessible() override {
    for (QAccessible::Id id : cells_) {
      QAccessible::deleteAccessibleInterface(id);
    }
  }

  QString text(QAccessible::Text t) const override {
    // An accessible name set on the widget takes precedence over this default.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return QStringLiteral("Estado das zonas");
    }
    return QAccessibleWidget::text(t);
  }

  int childCount() const override { return ZoneGrid::kZones; }
  // Creates a cell on first request and returns the same object afterwards, which indexOfChild()
  // needs because it compares pointers. Registration hands the object to Qt, so it must not be
  // deleted directly.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= ZoneGrid::kZones) {
      return nullptr;
    }
    if (const auto it = cells_.constFind(index); it != cells_.constEnd()) {
      return QAccessible::accessibleInterface(*it);
    }
    auto* cell = new ZoneCellAccessible(grid(), index);
    cells_.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }
  // Searches the cells created so far; an interface that did not come from child() gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (auto it = cells_.constBegin(); it != cells_.constEnd(); ++it) {
      if (QAccessible::accessibleInterface(it.value()) == child) {
        return it.key();
      }
    }
    return -1;
  }
  // Takes screen coordinates, maps them into the grid and tests the zones' rectangles in turn. A
  // point outside them all, such as on an unused cell, gives null.
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = grid()->mapFromGlobal(QPoint(x, y));
    for (int zone = 0; zone < ZoneGrid::kZones; ++zone) {
      if (grid()->cellRect(ZoneGrid::columnOf(zone), ZoneGrid::rowOf(zone)).contains(local)) {
        return child(zone);
      }
    }
    return nullptr;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) {
      return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  // Table.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= online::kZoneGridRows || column < 0 ||
        column >= online::kZoneGridColumns) {
      return nullptr;
    }
    // Counts zones row by row, which must agree with rowOf() and columnOf(). With 10 columns, row
    // 4 and column 7 give 47, the last zone; columns 8 and 9 of that row give 48 and 49, which
    // child() answers with null.
    return child(row * online::kZoneGridColumns + column);
  }
  // The grid has no selection, so the selection queries answer empty or false and the requests to
  // select report failure.
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return online::kZoneGridColumns; }
  int rowCount() const override { return online::kZoneGridRows; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  ZoneGrid* grid() const { return static_cast<ZoneGrid*>(widget()); }

  // Zone index to registered id. Mutable because child() is const in Qt's interface yet fills this
  // cache.
  mutable QHash<int, QAccessible::Id> cells_;
};

// Qt passes the class name from the meta-object, so the strings must match the namespaces and
// class names exactly; renaming a class without its string here would lose its wrapper. Null
// leaves the object to other factories.
QAccessibleInterface* sessionAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("zelvox::ui::session::LedIndicator")) {
    return new LedAccessible(static_cast<LedIndicator*>(object));
  }
  if (className == QLatin1String("zelvox::ui::session::ZoneGrid")) {
    return new ZoneGridAccessible(static_cast<ZoneGrid*>(object));
  }
  return nullptr;
}

}  // namespace

void installSessionAccessibles() {
  // The static's initializer runs once per process, so repeated calls do not install the factory
  // again.
  static const bool installed = [] {
    QAccessible::installFactory(sessionAccessible);
    return true;
  }();
  (void)installed;
}

}  // namespace zelvox::ui::session
