#pragma once

#include <QObject>
#include <QTcpSocket>

#include "link/engine/transport.h"

namespace zelvox::link {

// The TCP client on Qt Network, by IPv4 address or host name. Connect, error
// and read events reach the listener from the event loop. A connection the
// peer closes is not an error: the socket just stops being open.
class QtTcpTransport final : public QObject, public Transport {
 public:
  QtTcpTransport();
  ~QtTcpTransport() override;

  void setListener(TransportListener* listener) override { listener_ = listener; }
  OpenResult open(const Endpoint& where) override;
  void close() override;
  bool isOpen() const override;
  void write(std::span<const std::uint8_t> bytes) override;

 private:
  template <typename Fn>
  void later(Fn fn);

  QTcpSocket socket_;
  TransportListener* listener_ = nullptr;
  std::uint64_t generation_ = 0;
};

}  // namespace zelvox::link
