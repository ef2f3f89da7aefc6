#include "link/transport/local_address.h"

#include <QHostAddress>
#include <QHostInfo>

namespace zelvox::link {

std::string GetLocalIP() {
  const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
  if (info.error() != QHostInfo::NoError) {
    return {};
  }
  for (const QHostAddress& a : info.addresses()) {
    if (a.protocol() == QAbstractSocket::IPv4Protocol) {
      return a.toString().toStdString();
    }
  }
  return {};
}

}  // namespace zelvox::link
