#pragma once

#include <QString>

namespace zelvox::ui::session {

// LocalIP: this computer's address as an installer should see it. The host name is no
// help here (on many Linux systems it resolves to 127.0.1.1), so the address is taken
// from the network interfaces: the first IPv4 address of an interface that is up and not
// a loopback; 127.0.0.1 when there is none.
QString LocalIP();

// Where a receiver program "on this computer" is reached. A program on this computer
// always answers on the loopback address, whichever of its interfaces it listens on
// besides, and the panel simulator listens on loopback only.
inline QString LocalReceiverAddress() {
  return QStringLiteral("127.0.0.1");
}

}  // namespace zelvox::ui::session
