#pragma once

// SimulatedSessionRig: the program window with its session on the simulated clock, against
// zelvox-panel-sim's world in-process (fakes::SimulatedWorld). Waits advance the simulated
// clock, so nothing waits in real time and every run goes the same way.

#include <memory>

#include "fakes/fake_transport.h"
#include "fakes/simulated_pump.h"
#include "fakes/simulated_world.h"
#include "session_window_rig.h"

namespace zelvox::ui::session {

class SimulatedSessionRig : public SessionWindowRig {
 protected:
  ~SimulatedSessionRig() override { stopProgram(); }

  void start(QStringList args, bool modem = false) override {
    std::vector<std::string> words;
    for (const QString& a : args) {
      words.push_back(a.toStdString());
    }
    sim_ = std::make_unique<fakes::SimulatedWorld>(pump_, serial_, tcp_, words);
    ASSERT_TRUE(sim_->ready()) << sim_->startError;
    // The dialogs are answered as soon as they are up.
    startProgram(sim_->tcpPort, sim_->receiverPort, sim_->modemPath, modem,
                 {pump_, serial_, tcp_}, 0);
  }
  bool runUntil(const std::function<bool()>& done, int ms) override {
    return pump_.runUntil(done, ms);
  }
  void runFor(int ms) override { pump_.runFor(ms); }
  void after(int ms, std::function<void()> fn) override { pump_.after(ms, std::move(fn)); }
  std::string control(const std::string& line) override { return sim_->control(line); }
  std::vector<std::uint8_t> peek(std::size_t address, std::size_t count) override {
    return sim_->peek(address, count);
  }

  fakes::SimulatedPump pump_;
  fakes::FakeTransport serial_{pump_, fakes::FakeTransport::Kind::Serial};
  fakes::FakeTransport tcp_{pump_, fakes::FakeTransport::Kind::Tcp};
  std::unique_ptr<fakes::SimulatedWorld> sim_;
};

}  // namespace zelvox::ui::session
