#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

namespace zelvox::ui {

// The notice box through which the program tells the user something that needs
// only acknowledgement. It has no close button and Escape does not close it:
// only "OK" does. One box serves every notice; a notice raised while another
// is open waits and is shown as soon as the open one is acknowledged. It opens in front
// of, and active above, whichever window of the program is in front.
class NoticeBox : public QDialog {
  Q_OBJECT

 public:
  explicit NoticeBox(QWidget* parent = nullptr);

  // Shows the text modally and returns once the user has pressed "OK" (or at
  // once, queued, when a notice is already open).
  void ShowNotice(const QString& text);

  QString text() const;

  void setVisible(bool visible) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}

 private:
  QLabel* StaticText1_;
  QPushButton* BtnOk_;
  QStringList pending_;
  bool acknowledged_ = false;
};

}  // namespace zelvox::ui
