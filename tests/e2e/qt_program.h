#pragma once

// QtProgram: the link engine and block transfers on the real Qt event pump, serial
// port and socket, with the recording window and hooks of tests/fakes, set up to
// reach a running zelvox-panel-sim (its modem pty, panel port and receiver port).
//
//   test::SimProcess sim({...});
//   test::QtProgram p(sim);         // QtProgram(sim, true): the modem is switched on
//   p.connect(request);             // the connect dialog answers with it
//   ASSERT_TRUE(p.runUntil([&] { return p.engine->session().Connected; }, 5'000));
//   p.transfers->ConfigDownloadExecute();
//
// tickMs below 100 runs the link's tick counts (time-outs, silence) faster.

#include <QDeadlineTimer>
#include <functional>
#include <memory>
#include <string>

#include "e2e/sim_process.h"
#include "fakes/recording_window.h"
#include "image/config_image.h"
#include "link/engine/block_transfers.h"
#include "link/engine/link_engine.h"
#include "link/transport/link_log.h"
#include "link/transport/qt_event_pump.h"
#include "link/transport/qt_serial_transport.h"
#include "link/transport/qt_tcp_transport.h"

namespace zelvox::test {

struct QtProgram {
  explicit QtProgram(const SimProcess& sim, bool modem = false,
                     int tickMs = link::QtEventPump::kTickMs)
      : pump(tickMs) {
    settings.modemDisabled = modem ? "0" : "1";
    settings.portName = sim.modemPath;
    settings.portDevice = sim.modemPath;
    settings.receiverPort = sim.receiverPort;
    settings.panelPort = sim.tcpPort;
    engine = std::make_unique<link::LinkEngine>(link::LinkEngine::Dependencies{
        pump, serial, tcp, window, trace, [this] { return settings; },
        [] { return std::string("127.0.0.1"); }});
    transfers = std::make_unique<link::BlockTransfers>(*engine, hooks, image);
    pump.setTickHandler([this] { engine->OnlineTimerTimer(); });
    engine->InitModem();
  }
  ~QtProgram() { engine->FormDestroy(); }
  QtProgram(const QtProgram&) = delete;
  QtProgram& operator=(const QtProgram&) = delete;

  // Runs the connect command; the dialog answers with r (the factory password when
  // r has none).
  void connect(link::ConnectRequest r) {
    r.password = r.password.empty() ? "502413" : r.password;
    window.connectAnswers.push_back(r);
    engine->CallPanelExecute();
  }

  // Connects to the simulator's model-3 panel on this computer by route (phone 5551234 or
  // 127.0.0.1) and lets the first poll phase pass; returns whether the session is up.
  bool connectAndSettle(link::ConnectRoute route) {
    link::ConnectRequest r;
    r.route = route;
    r.address = "127.0.0.1";
    r.phoneNumber = "5551234";
    hooks.model = 3;
    connect(r);
    runUntil([] { return false; }, 1500);
    return engine->session().Connected;
  }

  // Services events until done() or three times ms of wall time have passed (room for a
  // shared machine or a sanitizer build); returns done().
  bool runUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(3 * ms);
    while (!done() && !deadline.hasExpired()) {
      pump.waitForEvents();
    }
    return done();
  }

  link::QtEventPump pump;
  link::QtSerialTransport serial;
  link::QtTcpTransport tcp;
  fakes::RecordingWindow window;
  fakes::RecordingHooks hooks;
  link::QtLinkTrace trace;
  link::LinkSettings settings;
  image::ConfigImage image;
  std::unique_ptr<link::LinkEngine> engine;
  std::unique_ptr<link::BlockTransfers> transfers;
};

}  // namespace zelvox::test
