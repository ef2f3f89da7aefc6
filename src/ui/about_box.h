#pragma once

#include <QDialog>

class QLabel;

namespace zelvox::ui {

// "Sobre...": product name, program version and structure version.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);

  void setVisible(bool visible) override;

 private:
  QLabel* picture_ = nullptr;  // the product picture, drawn when first shown
};

}  // namespace zelvox::ui
