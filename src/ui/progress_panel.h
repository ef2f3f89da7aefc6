#pragma once

#include <QWidget>

namespace zelvox::ui {

// The status bar's transfer progress: a bright green bar over the part done
// and the truncated percentage centred on top. Blank while no total is set. A screen reader
// reads it as a progress bar with its value.
class ProgressPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressPanel(QWidget* parent = nullptr);

  void setProgress(int bytes, int total);
  int bytes() const { return bytes_; }
  int total() const { return total_; }

  // Width of the green part for a panel `width` pixels wide (truncated).
  static int fillWidth(int bytes, int total, int width);
  // "33%" for 1 of 3; empty when total is 0.
  static QString percentText(int bytes, int total);
  // The truncated percentage, 0 when total is 0.
  static int percent(int bytes, int total);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int bytes_ = 0;
  int total_ = 0;
};

}  // namespace zelvox::ui
