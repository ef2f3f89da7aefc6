#pragma once

#include <string>

namespace zelvox::link {

// Where a receiver program "on this computer" is reached. A program on this computer
// always answers on the loopback address, whichever of its interfaces it listens on
// besides, and the panel simulator listens on loopback only.
inline std::string LocalReceiverAddress() {
  return "127.0.0.1";
}

}  // namespace zelvox::link
