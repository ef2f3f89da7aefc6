#pragma once

#include <string>

#include "sim_world.h"

namespace zelvox::sim {

// The control interface of the simulator: one text command in, one line of answer out
// ("ok ..." or "erro: ..."). One interpreter per control connection; each remembers which
// panel its commands affect. The commands are listed in --help.
class ControlInterpreter {
 public:
  explicit ControlInterpreter(SimWorld& world) : world_(world), panel_(world.main.get()) {}

  std::string execute(const std::string& line);
  bool quitRequested() const { return quit_; }

 private:
  std::string status() const;

  SimWorld& world_;
  PanelCore* panel_;
  bool quit_ = false;
};

}  // namespace zelvox::sim
