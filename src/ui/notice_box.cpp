#include "ui/notice_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvox::ui {

NoticeBox::NoticeBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      StaticText1_(new QLabel(this)),
      BtnOk_(new QPushButton(QStringLiteral("OK"), this)) {
  setObjectName(QStringLiteral("TForm8"));
  setWindowTitle(QStringLiteral("Zelvox"));
  setModal(true);
  StaticText1_->setObjectName(QStringLiteral("StaticText1"));
  BtnOk_->setObjectName(QStringLiteral("BtnOk"));
  StaticText1_->setAlignment(Qt::AlignCenter);
  StaticText1_->setWordWrap(true);
  StaticText1_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The message area is 313 x 33; a longer notice wraps inside it.
  StaticText1_->setFixedSize(313, 33);
  BtnOk_->setDefault(true);
  connect(BtnOk_, &QPushButton::clicked, this, [this] {
    acknowledged_ = true;
    accept();
  });
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(9, 9, 9, 9);
  v->addWidget(StaticText1_, 0, Qt::AlignHCenter);
  v->addWidget(BtnOk_, 0, Qt::AlignHCenter);
  setFixedSize(331, 93);
}

QString NoticeBox::text() const {
  return StaticText1_->text();
}

void NoticeBox::ShowNotice(const QString& text) {
  if (isVisible()) {
    pending_.append(text);
    return;
  }
  pending_.append(text);
  // The notice belongs to the window in front: a modal dialog (the settings dialog after
  // its "Ok") or else the main window. A child of that window, it opens above it and takes
  // the focus; afterwards it goes back to its owner, so it never dies with a dialog.
  QWidget* owner = parentWidget();
  QWidget* front = QApplication::activeModalWidget();
  if (front && front != this && front != owner) {
    setParent(front, windowFlags());
  }
  while (!pending_.isEmpty()) {
    StaticText1_->setText(pending_.takeFirst());
    acknowledged_ = false;
    exec();
  }
  if (parentWidget() != owner) {
    setParent(owner, windowFlags());
  }
}

void NoticeBox::setVisible(bool visible) {
  QDialog::setVisible(visible);
  if (visible) {
    // Now that the window is on the screen: in front, with the focus.
    raise();
    activateWindow();
  }
}

void NoticeBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void NoticeBox::closeEvent(QCloseEvent* event) {
  if (!acknowledged_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace zelvox::ui
