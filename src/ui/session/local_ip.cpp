/*
 * Walks the network interfaces in the order Qt lists them and returns the first matching IPv4
 * address as text, with a loopback fallback.
 */
#include "ui/session/local_ip.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace zelvox::ui::session {

QString LocalIP() {
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    const auto flags = nic.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack)) {
      continue;
    }
    for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
      const QHostAddress ip = entry.ip();
      // An interface with only IPv6 addresses yields nothing, and the search moves on.
      if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback()) {
        return ip.toString();
      }
    }
  }
  return QStringLiteral("127.0.0.1");
}

}  // namespace zelvox::ui::session
