#pragma once

#include "link/transport/qt_event_pump.h"
#include "link/transport/qt_serial_transport.h"
#include "link/transport/tcp_module_transport.h"

namespace zelvox::link {

// What the window's link runs on: as QtLink, with the TCP client loaded from the TCP module
// when first needed (the window opens the serial port at start; TCP waits for the user).
struct QtWindowLink {
  QtEventPump pump;
  QtSerialTransport serial;
  TcpModuleTransport tcp;
};

}  // namespace zelvox::link
