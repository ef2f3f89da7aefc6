#pragma once

#include <QDialog>

namespace zelvox::ui {

// "Sobre...": product name, program version and structure version.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace zelvox::ui
