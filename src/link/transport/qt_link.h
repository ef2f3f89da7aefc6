#pragma once

#include "link/transport/qt_event_pump.h"
#include "link/transport/qt_serial_transport.h"
#include "link/transport/qt_tcp_transport.h"

namespace zelvox::link {

// What the program's link runs on: the Qt event loop of this thread with the 100 ms timer,
// the modem's serial port and a TCP socket. Made after the application object and kept
// until the session bound to it has gone.
struct QtLink {
  QtEventPump pump;
  QtSerialTransport serial;
  QtTcpTransport tcp;
};

}  // namespace zelvox::link
