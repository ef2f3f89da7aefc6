#pragma once

#include <functional>
#include <memory>

#include "ui/main_window.h"

class QDialog;
class QObject;

namespace zelvox::ui {

// The link's session windows, made second and third: the settings dialog (TForm2) and
// the connect dialog (TForm3), with the object that binds them and the main window to
// the link. The binding goes before the main window.
struct SessionWindows {
  std::unique_ptr<QObject> binding;
  QDialog* settingsDialog = nullptr;
  QDialog* connectDialog = nullptr;
};
using SessionFactory = std::function<SessionWindows(MainWindow& main)>;

// The program's seven windows, created in their fixed order (the main window
// first, running its start sequence, then the settings and connect dialogs of the
// session, the disconnect question, the debug window, the About box and the notice
// box) and living until the end of the run. Without a session factory the window
// works offline only, with no settings or connect dialog.
class ProgramWindows {
 public:
  explicit ProgramWindows(MainWindow::Options options = {}, const SessionFactory& session = {});
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  MainWindow& main() { return *TForm1_; }
  const AuxiliaryWindows& windows() const { return TForm1_->windows(); }
  // The binding the session factory made; null without one.
  QObject* session() const { return session_.get(); }

 private:
  std::unique_ptr<MainWindow> TForm1_;
  std::unique_ptr<QObject> session_;
};

}  // namespace zelvox::ui
