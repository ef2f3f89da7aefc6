#pragma once

#include <QStringList>
#include <QWidget>

#include "image/config_image.h"

class QPlainTextEdit;

namespace zelvox::ui {

// A hexadecimal view of the first 256 bytes of the configuration image. The
// view is a snapshot taken when the window is opened.
class DebugWindow : public QWidget {
  Q_OBJECT

 public:
  explicit DebugWindow(QWidget* parent = nullptr);

  // Sixteen lines "AAAA: XX XX ... XX", 53 characters each.
  static QStringList hexLines(const image::ConfigImage& image);

  // Fills the text area from the image.
  void fill(const image::ConfigImage& image);
  QString text() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPlainTextEdit* Memo1_;
};

}  // namespace zelvox::ui
