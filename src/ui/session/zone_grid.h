#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <functional>

#include "online/zone_cell.h"

namespace zelvox::ui::session {

// The zone grid DrawGrid1: 10 columns x 5 rows of 25 x 25 cells; cell (column c, row r)
// shows zone 10r + c + 1. What each cell shows comes from the cell source (DrawZoneCell);
// a click on a cell is reported as its column and row.
//
// The grid keeps what each cell shows and the layout of its label: refresh() reads the
// source and repaints only the cells that changed; a label is laid out again (when it is next
// painted) only when its text (the panel model) or the font changes.
class ZoneGrid : public QWidget {
  Q_OBJECT

 public:
  using CellSource = std::function<online::ZoneCell(int column, int row)>;
  // What a screen reader says of a cell's zone ("03: aberta"); empty for no zone.
  using NameSource = std::function<QString(int column, int row)>;

  static constexpr int kCellSize = 25;
  static constexpr int kLineWidth = 1;

  explicit ZoneGrid(QWidget* parent = nullptr);

  // Sets the source and shows what it gives.
  void setCellSource(CellSource source);
  // Sets where the cells' spoken names come from.
  void setCellNameSource(NameSource source) { names_ = std::move(source); }
  // Reads every cell from the source again; the cells that changed are repainted, and a
  // screen reader that listens is told of the zones whose spoken name changed.
  void refresh();
  // The spoken name of the zone of (column, row); empty for the cells past zone 48.
  QString cellName(int column, int row) const;
  // The zones the grid shows (48) and the cell of zone z (0-based).
  static constexpr int kZones = 48;
  static int columnOf(int zone) { return zone % online::kZoneGridColumns; }
  static int rowOf(int zone) { return zone / online::kZoneGridColumns; }
  // What the cell of (column, row) shows now.
  const online::ZoneCell& shownCell(int column, int row) const;

  // The cell area of (column, row) inside the widget.
  QRect cellRect(int column, int row) const;
  // The label area of a painted cell (the label's opaque background).
  QRect labelRect(int column, int row, const QString& label) const;

  static QColor background();
  static QColor highlightText() { return QColor(0, 255, 0); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void cellClicked(int column, int row);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  static constexpr int kCells = online::kZoneGridColumns * online::kZoneGridRows;

  // One cell as painted: the source's answer and its laid-out label.
  struct Shown {
    online::ZoneCell cell;
    QStaticText label;
    QRect box;             // the label's background, inside the cell
    bool clipped = false;  // the label is larger than the cell
    bool laidOut = true;   // label and box follow the cell's label and the font
  };

  static int indexOf(int column, int row) { return row * online::kZoneGridColumns + column; }
  void layOut(int column, int row, const QFontMetrics& metrics);
  void layOutPending();
  void paintCell(QPainter& p, int column, int row) const;

  CellSource source_;
  NameSource names_;
  std::array<QString, kCells> spoken_{};  // last names told to a screen reader
  QFont labelFont_;
  std::array<Shown, kCells> shown_{};
};

}  // namespace zelvox::ui::session
