#include "ui/program_windows.h"

#include <QDialog>

#include "ui/about_box.h"
#include "ui/debug_window.h"
#include "ui/disconnect_dialog.h"
#include "ui/notice_box.h"

namespace zelvox::ui {

ProgramWindows::ProgramWindows(MainWindow::Options options, const SessionFactory& session)
    : TForm1_(std::make_unique<MainWindow>(std::move(options))) {
  // The secondary windows are children of the main window, so they are
  // destroyed with it; the session's two dialogs go with the session.
  MainWindow* owner = TForm1_.get();
  AuxiliaryWindows w;
  if (session) {
    SessionWindows made = session(*owner);
    session_ = std::move(made.binding);
    w.TForm2 = made.settingsDialog;
    w.TForm3 = made.connectDialog;
    // The Online page the session put in asks for its room too.
    owner->fitStartSize();
  }
  w.TForm4 = new DisconnectDialog(owner);
  w.TForm5 = new DebugWindow(owner);
  w.TAboutBox = new AboutBox(owner);
  w.TForm8 = new NoticeBox(owner);
  owner->attachWindows(w);
}

ProgramWindows::~ProgramWindows() {
  // The session takes its dialogs with it; the main window must not show them after.
  AuxiliaryWindows w = TForm1_->windows();
  w.TForm2 = nullptr;
  w.TForm3 = nullptr;
  TForm1_->attachWindows(w);
  session_.reset();
}

}  // namespace zelvox::ui
