#pragma once

#include <memory>

#include "ui/main_window.h"

namespace zelvox::ui {

// The program's seven windows, created in their fixed order (the main window
// first, running its start sequence, then the settings, connect and disconnect
// dialogs, the debug window, the About box and the notice box) and living
// until the end of the run.
class ProgramWindows {
 public:
  explicit ProgramWindows(MainWindow::Options options = {});
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  MainWindow& main() { return *TForm1_; }
  const AuxiliaryWindows& windows() const { return TForm1_->windows(); }

 private:
  std::unique_ptr<MainWindow> TForm1_;
};

}  // namespace zelvox::ui
