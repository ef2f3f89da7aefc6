#pragma once

#include <QHostAddress>
#include <QList>

#include <span>
#include <string>

namespace zelvox::link {

// One network interface as the local address rule sees it.
struct InterfaceAddresses {
  bool up = false;
  bool loopback = false;
  QList<QHostAddress> addresses;
};

// The rule of GetLocalIP over a list of interfaces: the first IPv4 address of an
// interface that is up and not a loopback; "127.0.0.1" when there is none.
std::string chooseLocalIP(std::span<const InterfaceAddresses> interfaces);

// GetLocalIP: this computer's IPv4 address in dotted form, as an installer should
// see it. The host name is no help here (on many Linux systems it resolves to
// 127.0.1.1), so the address is taken from the network interfaces.
std::string GetLocalIP();

// Where a receiver program "on this computer" is reached. A program on this computer
// always answers on the loopback address, whichever of its interfaces it listens on
// besides, and the panel simulator listens on loopback only.
inline std::string LocalReceiverAddress() {
  return "127.0.0.1";
}

}  // namespace zelvox::link
