// The window's TCP module: the TCP client and the local address rule, loaded by
// TcpModuleTransport when the window first needs them.
#include "link/transport/local_address.h"
#include "link/transport/qt_tcp_transport.h"
#include "link/transport/tcp_module.h"
#include "zelvox_version.h"

namespace {

using zelvox::link::Transport;

Transport* makeTransport() {
  return new zelvox::link::QtTcpTransport;
}

void destroyTransport(Transport* transport) {
  delete transport;
}

constexpr zelvox::link::TcpModule kModule{zelvox::link::kTcpModuleLayout,
                                          zelvox::kBuildVersion.data(), makeTransport,
                                          destroyTransport, zelvox::link::GetLocalIP};

}  // namespace

extern "C" __attribute__((visibility("default"))) const zelvox::link::TcpModule*
zelvox_tcp_module() {
  return &kModule;
}
