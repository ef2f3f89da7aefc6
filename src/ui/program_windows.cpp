#include "ui/program_windows.h"

#include "ui/about_box.h"
#include "ui/connect_dialog.h"
#include "ui/debug_window.h"
#include "ui/disconnect_dialog.h"
#include "ui/notice_box.h"
#include "ui/settings_dialog.h"

namespace zelvox::ui {

ProgramWindows::ProgramWindows(MainWindow::Options options)
    : TForm1_(std::make_unique<MainWindow>(std::move(options))) {
  // The secondary windows are children of the main window, so they are
  // destroyed with it.
  MainWindow* owner = TForm1_.get();
  AuxiliaryWindows w;
  w.TForm2 = new SettingsDialog(owner);
  w.TForm2->PasswordEdited = false;
  w.TForm3 = new ConnectDialog(owner);
  w.TForm4 = new DisconnectDialog(owner);
  w.TForm5 = new DebugWindow(owner);
  w.TAboutBox = new AboutBox(owner);
  w.TForm8 = new NoticeBox(owner);
  owner->attachWindows(w);
}

ProgramWindows::~ProgramWindows() = default;

}  // namespace zelvox::ui
