#include "link/transport/qt_tcp_transport.h"

#include <QByteArray>
#include <QMetaObject>

namespace zelvox::link {

template <typename Fn>
void QtTcpTransport::later(Fn fn) {
  const auto gen = generation_;
  QMetaObject::invokeMethod(
      this,
      [this, gen, fn = std::move(fn)] {
        if (gen == generation_ && listener_) {
          fn(*listener_);
        }
      },
      Qt::QueuedConnection);
}

QtTcpTransport::QtTcpTransport() {
  socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  // Connects and reads are handled at once, so a wait wakes on them; errors
  // come from the loop, as a socket may report one from inside its own calls.
  QObject::connect(&socket_, &QTcpSocket::connected, this, [this] {
    if (listener_) {
      listener_->transportConnected();
    }
  });
  // The far end closed a connection that was up; the program's own close reports nothing.
  QObject::connect(&socket_, &QTcpSocket::disconnected, this,
                   [this] { later([](TransportListener& l) { l.transportClosed(); }); });
  QObject::connect(&socket_, &QTcpSocket::readyRead, this, [this] {
    const QByteArray data = socket_.readAll();
    if (!data.isEmpty() && listener_) {
      listener_->transportReceived(
          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                        static_cast<std::size_t>(data.size())));
    }
  });
  QObject::connect(&socket_, &QTcpSocket::errorOccurred, this,
                   [this](QAbstractSocket::SocketError e) {
                     if (e == QAbstractSocket::RemoteHostClosedError) {
                       return;
                     }
                     const std::string text = socket_.errorString().toStdString();
                     later([text](TransportListener& l) { l.transportError(text); });
                   });
}

QtTcpTransport::~QtTcpTransport() {
  close();
}

OpenResult QtTcpTransport::open(const Endpoint& where) {
  close();
  socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  socket_.connectToHost(QString::fromStdString(where.name), where.port);
  return {true, {}};
}

void QtTcpTransport::close() {
  ++generation_;
  socket_.abort();
  ++generation_;  // nothing the abort itself reported reaches the listener
}

bool QtTcpTransport::isOpen() const {
  return socket_.state() == QAbstractSocket::ConnectedState ||
         socket_.state() == QAbstractSocket::ConnectingState ||
         socket_.state() == QAbstractSocket::HostLookupState;
}

void QtTcpTransport::write(std::span<const std::uint8_t> bytes) {
  if (socket_.state() == QAbstractSocket::ConnectedState) {
    socket_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    socket_.flush();
  }
}

}  // namespace zelvox::link
