#pragma once

#include <QHostAddress>
#include <QList>

#include <span>
#include <string>

#include "link/transport/local_receiver_address.h"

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

}  // namespace zelvox::link
