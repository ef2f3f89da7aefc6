// A temporary folder holding the settings file and key file of one test's program windows,
// with the window's and the session's options pointed at it (the key file store, no modem
// initialised at start), and a link for the session on the simulated clock whose channels
// nothing answers. Derive a test fixture from it beside ::testing::Test.
#pragma once

#include <QTemporaryDir>

#include "fakes/fake_transport.h"
#include "fakes/simulated_pump.h"
#include "settings/password_protector.h"
#include "ui/main_window.h"
#include "ui/session/session_binding.h"

namespace zelvox::ui::session {

class ProgramSettingsFolder {
 protected:
  QString settingsFile() const { return dir.filePath(QStringLiteral("settings2000.ini")); }

  MainWindow::Options windowOptions() const {
    MainWindow::Options o;
    o.settingsPath = settingsFile();
    return o;
  }

  SessionBinding::Options sessionOptions() const {
    SessionBinding::Options o;
    o.settingsPath = settingsFile();
    o.protector = {dir.filePath(QStringLiteral("settings2000.key")),
                   settings::KeyStoreChoice::KeyFile};
    o.initModemAtStart = false;
    return o;
  }

  SessionBinding::Dependencies link() { return {pump, serial, tcp}; }

  QTemporaryDir dir;
  fakes::SimulatedPump pump;
  fakes::FakeTransport serial{pump, fakes::FakeTransport::Kind::Serial};
  fakes::FakeTransport tcp{pump, fakes::FakeTransport::Kind::Tcp};
};

}  // namespace zelvox::ui::session
