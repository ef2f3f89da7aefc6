#pragma once

#include <string>

#include "link/engine/transport.h"

namespace zelvox::link {

// What the window's TCP module (zelvox-tcp.so, built from the TCP client and the local
// address rule on Qt Network) hands the program that loads it. The window loads it when it
// first connects over TCP or shows this computer's address, so that Qt Network and the
// libraries it pulls in (Kerberos, the proxy resolver) are not loaded and linked at every
// start. The module and the program come from one build: the layout below and the build's
// version must agree, else the program refuses the module.
struct TcpModule {
  int layout;
  const char* buildVersion;
  Transport* (*makeTransport)();  // a QtTcpTransport
  void (*destroyTransport)(Transport* transport);
  std::string (*localIP)();  // GetLocalIP
};

// Bumped whenever TcpModule changes.
inline constexpr int kTcpModuleLayout = 1;

// The module's file name; the window finds it through its run path (the build folder, or
// the package's private library folder).
inline constexpr const char* kTcpModuleFile = "zelvox-tcp.so";

// The one symbol the module exports: extern "C" const TcpModule* zelvox_tcp_module().
inline constexpr const char* kTcpModuleEntry = "zelvox_tcp_module";

}  // namespace zelvox::link
