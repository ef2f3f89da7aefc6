/*
 * Shows image bytes as hexadecimal text in a read-only, unwrapped text area. fill replaces the
 * text with what hexLines makes of the image, so later changes to the image appear only after
 * another fill.
 */
#include "ui/debug_window.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zelvox::ui {

DebugWindow::DebugWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), Memo1_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("TForm5"));
  setWindowTitle(QStringLiteral("Debug"));
  Memo1_->setObjectName(QStringLiteral("Memo1"));
  Memo1_->setReadOnly(true);
  Memo1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(Memo1_);
  resize(617, 318);
}

void DebugWindow::showEvent(QShowEvent* event) {
  // The fixed-pitch font is looked up when the window is first shown, not at the program's start.
  if (!Memo1_->testAttribute(Qt::WA_SetFont)) {
    Memo1_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  }
  QWidget::showEvent(event);
}

QStringList DebugWindow::hexLines(const image::ConfigImage& image) {
  QStringList lines;
  for (int i = 0; i < 16; ++i) {
    // The offset is padded to four digits: row 10 starts at 160 and gives "00A0:".
    QString line = QStringLiteral("%1:").arg(i * 16, 4, 16, QLatin1Char('0')).toUpper();
    for (int j = 0; j < 16; ++j) {
      // Indexes run from 0 to 255, so the image must hold at least 256 bytes. A byte of 10 is
      // shown as "0A".
      line += QStringLiteral(" %1")
                  .arg(image.bytes[static_cast<std::size_t>(i * 16 + j)], 2, 16, QLatin1Char('0'))
                  .toUpper();
    }
    lines << line;
  }
  return lines;
}

void DebugWindow::fill(const image::ConfigImage& image) {
  Memo1_->clear();
  Memo1_->setPlainText(hexLines(image).join(u'\n'));
}

QString DebugWindow::text() const {
  return Memo1_->toPlainText();
}

}  // namespace zelvox::ui
