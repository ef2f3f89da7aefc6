/*
 * Builds a simulated world from command line options and attaches its panel, receiver and modem to
 * two peers. Both peers pass the clock to advanceTo(), which keeps one time for the whole world. A
 * failed build leaves world_ null and the peers without cores, with the reason in startError.
 */
#include "fakes/simulated_world.h"

#include <algorithm>

#include "panel-sim/sim_options.h"

namespace zelvox::fakes {

SimulatedWorld::SimulatedWorld(SimulatedPump& pump, FakeTransport& serial, FakeTransport& tcp,
                               const std::vector<std::string>& args)
    : pump_(pump), worldTimeMs_(pump.nowMs()), tcpPeer_(pump, tcp), serialPeer_(pump, serial) {
  const sim::ParseResult parsed = sim::parseOptions(args);
  if (!parsed.error.empty()) {
    startError = parsed.error;
    return;
  }
  sim::WorldResult built = sim::buildWorld(parsed.options);
  if (!built.world) {
    startError = built.error;
    return;
  }
  world_ = std::move(built.world);
  control_ = std::make_unique<sim::ControlInterpreter>(*world_);
  // A port of 0 (any free one) is the default port here: nothing else listens.
  const sim::SimOptions& o = parsed.options;
  if (o.tcpPort && *o.tcpPort != 0) {
    tcpPort = *o.tcpPort;
  }
  if (o.receiverPort && *o.receiverPort != 0) {
    receiverPort = *o.receiverPort;
  }
  // Without the option the panel is not attached to the TCP channel at all, whatever tcpPort
  // holds.
  if (o.tcpPort) {
    tcpPeer_.direct(*world_->main, tcpPort);
  }
  if (o.receiverPort) {
    tcpPeer_.receiver(world_->receiver, receiverPort);
  }
  if (world_->modem) {
    serialPeer_.modem(*world_->modem);
  }
  tcpPeer_.advanceCores = [this](std::int64_t now) { advanceTo(now); };
  serialPeer_.advanceCores = [this](std::int64_t now) { advanceTo(now); };
}

// Whichever peer catches up first moves the world; at the same moment the other finds worldTimeMs_
// already there, so no time is counted twice.
void SimulatedWorld::advanceTo(std::int64_t nowMs) {
  if (nowMs > worldTimeMs_) {
    world_->advance(static_cast<std::uint64_t>(nowMs - worldTimeMs_));
    worldTimeMs_ = nowMs;
  }
}

std::string SimulatedWorld::control(const std::string& line) {
  if (!world_) {
    return "erro: " + startError;
  }
  // Brings the world up to the present first, so the command acts on its state as of now.
  advanceTo(pump_.nowMs());
  return control_->execute(line);
}

std::vector<std::uint8_t> SimulatedWorld::peek(std::size_t address, std::size_t count) {
  if (!world_) {
    return {};
  }
  const auto memory = world_->main->memory();
  const std::size_t from = std::min(address, memory.size());
  // Limits the count by what remains after from, which avoids overflow in address + count: with
  // 8192 bytes, 699 from 8000 gives 192.
  const std::size_t n = std::min(count, memory.size() - from);
  return {memory.begin() + static_cast<std::ptrdiff_t>(from),
          memory.begin() + static_cast<std::ptrdiff_t>(from + n)};
}

}  // namespace zelvox::fakes
