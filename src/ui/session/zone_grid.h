#pragma once

#include <QWidget>

#include <functional>

#include "online/zone_cell.h"

namespace zelvox::ui::session {

// The zone grid DrawGrid1: 10 columns x 5 rows of 25 x 25 cells; cell (column c, row r)
// shows zone 10r + c + 1. What each cell shows comes from the cell source (DrawZoneCell);
// a click on a cell is reported as its column and row.
class ZoneGrid : public QWidget {
  Q_OBJECT

 public:
  using CellSource = std::function<online::ZoneCell(int column, int row)>;

  static constexpr int kCellSize = 25;
  static constexpr int kLineWidth = 1;

  explicit ZoneGrid(QWidget* parent = nullptr);

  void setCellSource(CellSource source);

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

 private:
  QFont labelFont() const;

  CellSource source_;
};

}  // namespace zelvox::ui::session
