// The simulator's control port: any lines of text, as a client on the port sends them, are
// answered without crashing the simulator (addresses and lengths are checked without
// overflow, numbers of any size are refused cleanly).
#include <cstddef>
#include <cstdint>
#include <string>

#include "panel-sim/control_interpreter.h"
#include "panel-sim/sim_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelvox::sim;
  // One world for every input (building the factory image each time would be most of the
  // work): what one input's commands change, the next input starts from.
  static WorldResult built = [] {
    SimOptions options;
    AccountOption account;
    account.code = "1B2C";
    options.accounts.push_back(account);
    options.modem = true;
    return buildWorld(options);
  }();
  if (!built.world)
    return 0;
  ControlInterpreter control(*built.world);
  std::string line;
  for (std::size_t i = 0; i <= size && !control.quitRequested(); ++i) {
    if (i == size || data[i] == '\n') {
      (void)control.execute(line);
      built.world->advance(100);
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  return 0;
}
