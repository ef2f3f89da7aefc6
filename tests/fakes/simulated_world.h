#pragma once

// SimulatedWorld: zelvox-panel-sim in-process, on the simulated clock. The world its command
// line describes (the panel of the direct route, the receiver program with its accounts, the
// modem) answers at the far end of the program's two FakeTransports, and control() takes the
// simulator's control commands, so a test reads as it would against the simulator process,
// without a process, a socket or a wait in real time.
//
//   SimulatedPump pump;
//   FakeTransport serial{pump, FakeTransport::Kind::Serial};
//   FakeTransport tcp{pump};
//   SimulatedWorld sim(pump, serial, tcp, {"--account", "1B2C:E", "--modem"});
//   ASSERT_TRUE(sim.ready()) << sim.startError;
//   // the program's settings: sim.tcpPort, sim.receiverPort, the modem on sim.modemPath
//   sim.control("zone 3 open");        // "ok ..." or "erro: ...", as on the control port
//   sim.peek(0, 699);                  // the direct route's panel memory
//
// One TCP connection at a time reaches the panel or the receiver program by the port it
// opens; the serial channel is the modem's line. Time passes for every panel and the modem
// together, as the pump's clock moves.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_transport.h"
#include "fakes/simulated_peer.h"
#include "fakes/simulated_pump.h"
#include "panel-sim/control_interpreter.h"
#include "panel-sim/sim_world.h"

namespace zelvox::fakes {

class SimulatedWorld {
 public:
  // args: the simulator's command line (its options; ports and the modem's link are ignored).
  SimulatedWorld(SimulatedPump& pump, FakeTransport& serial, FakeTransport& tcp,
                 const std::vector<std::string>& args);
  SimulatedWorld(const SimulatedWorld&) = delete;
  SimulatedWorld& operator=(const SimulatedWorld&) = delete;

  bool ready() const { return world_ != nullptr; }
  std::string control(const std::string& line);
  // The direct route's panel memory from address (count bytes, fewer at the end).
  std::vector<std::uint8_t> peek(std::size_t address, std::size_t count);
  sim::SimWorld& world() { return *world_; }

  std::uint16_t tcpPort = 9009;
  std::uint16_t receiverPort = 9010;
  std::string modemPath = "/dev/ttyZX0";  // only a name: the serial fake opens anything
  std::string startError;                 // why the world could not be built

 private:
  void advanceTo(std::int64_t nowMs);

  SimulatedPump& pump_;
  std::unique_ptr<sim::SimWorld> world_;  // outlives the peers' streams into it
  std::unique_ptr<sim::ControlInterpreter> control_;
  std::int64_t worldTimeMs_ = 0;
  SimulatedPeer tcpPeer_;
  SimulatedPeer serialPeer_;
};

}  // namespace zelvox::fakes
