#pragma once

// SimulatedPeer: puts a simulated panel, receiver program or modem (the cores
// of the panel simulator) at the far end of a FakeTransport, on the pump's
// simulated clock.
//
//   SimulatedPump pump;
//   FakeTransport tcp(pump);
//   sim::PanelCore panel;
//   SimulatedPeer peer(pump, tcp);
//   peer.direct(panel);        // or peer.receiver(receiverCore) / peer.modem(modemCore)
//   ... engine.CallPanelExecute() ...
//
// Every open() of the transport is a new connection (a new TCP session of the
// panel or receiver; the modem sees its line opened). What the program writes
// is fed to the core at once; the core's output is collected every stepMs and
// delivered through the transport, so replies arrive inside the program's
// waits. A core that asks to close the connection drops it (peerClose()).
//
// A panel and the receiver program may share one TCP channel, each on its port:
//   peer.direct(panel, 9009);
//   peer.receiver(receiverCore, 9010);   // a connection reaches the one on the port it opens
// (a connection to a port nobody listens on connects and is never answered).
// Peers whose cores share one clock (a world of panels, see SimulatedWorld) hand the time
// that passes to advanceCores instead of advancing their cores themselves.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "fakes/fake_transport.h"
#include "fakes/simulated_pump.h"
#include "panel-sim/frame_stream.h"
#include "panel-sim/modem_core.h"
#include "panel-sim/panel_core.h"
#include "panel-sim/receiver_core.h"

namespace zelvox::fakes {

class SimulatedPeer {
 public:
  SimulatedPeer(SimulatedPump& pump, FakeTransport& transport);

  void direct(sim::PanelCore& panel, std::optional<std::uint16_t> port = std::nullopt);
  void receiver(sim::ReceiverCore& receiver, std::optional<std::uint16_t> port = std::nullopt);
  void modem(sim::ModemCore& modem);

  std::int64_t stepMs = 5;
  // When set, called with the pump's time whenever the cores must catch up with it; the
  // panel and the modem are then left to it.
  std::function<void(std::int64_t nowMs)> advanceCores;
  // Bytes the core handed to the line so far.
  std::uint64_t bytesFromPeer = 0;

 private:
  void opened(const link::Endpoint& where);
  void closed();
  void feed(std::span<const std::uint8_t> bytes);
  void step();
  void catchUp();
  void collect();

  SimulatedPump& pump_;
  FakeTransport& transport_;
  sim::PanelCore* panel_ = nullptr;
  sim::ReceiverCore* receiverCore_ = nullptr;
  sim::ModemCore* modem_ = nullptr;
  std::optional<std::uint16_t> panelPort_;
  std::optional<std::uint16_t> receiverPort_;
  std::unique_ptr<sim::FrameStream> stream_;
  std::unique_ptr<sim::ReceiverSession> session_;
  std::int64_t coreTimeMs_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace zelvox::fakes
