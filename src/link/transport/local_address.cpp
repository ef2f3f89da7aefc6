/*
 * Finds this computer's IPv4 address by copying Qt's interface list into plain records and
 * scanning them in order. The choice depends only on the list it is given.
 */
#include "link/transport/local_address.h"

#include <QNetworkInterface>

#include <vector>

namespace zelvox::link {

std::string chooseLocalIP(std::span<const InterfaceAddresses> interfaces) {
  for (const InterfaceAddresses& nic : interfaces) {
    if (!nic.up || nic.loopback) {
      continue;
    }
    for (const QHostAddress& ip : nic.addresses) {
      // An interface with only IPv6 addresses falls through to the next one; among several usable
      // addresses, the first listed wins.
      if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback()) {
        return ip.toString().toStdString();
      }
    }
  }
  return "127.0.0.1";
}

std::string GetLocalIP() {
  std::vector<InterfaceAddresses> interfaces;
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    InterfaceAddresses entry;
    entry.up = nic.flags().testFlag(QNetworkInterface::IsUp);
    entry.loopback = nic.flags().testFlag(QNetworkInterface::IsLoopBack);
    for (const QNetworkAddressEntry& address : nic.addressEntries()) {
      entry.addresses.append(address.ip());
    }
    interfaces.push_back(std::move(entry));
  }
  return chooseLocalIP(interfaces);
}

}  // namespace zelvox::link
