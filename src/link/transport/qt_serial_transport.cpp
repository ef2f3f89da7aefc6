#include "link/transport/qt_serial_transport.h"

#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <chrono>

#include <QByteArray>
#include <QMetaObject>

#include "link/transport/serial_open_failure.h"

namespace zelvox::link {

namespace {
std::int64_t steadyNowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The system says why first (Qt reports a port that another program holds as a
// permission error); Qt's own classification only where the system has no answer.
std::string openFailure(const std::string& device, QSerialPort::SerialPortError error,
                        const QString& systemText) {
  SerialOpenDiagnosis why = diagnoseSerialOpen(device);
  if (why.problem == SerialOpenDiagnosis::Problem::None &&
      error == QSerialPort::PermissionError) {
    // The device opens for this user, so what failed is Qt's lock of the port: a lock
    // file held by a program whose lock the system folders do not show.
    why.problem = SerialOpenDiagnosis::Problem::InUse;
  }
  if (std::string text = serialOpenFailureText(device, why); !text.empty()) {
    return text;
  }
  if (error == QSerialPort::DeviceNotFoundError) {
    return "A porta não existe neste computador";
  }
  return "Erro do sistema: " + systemText.toStdString();
}
}  // namespace

QtSerialTransport::QtSerialTransport() {
  QObject::connect(&port_, &QSerialPort::readyRead, this, [this] { readAvailable(); });
  QObject::connect(&port_, &QSerialPort::errorOccurred, this,
                   [this](QSerialPort::SerialPortError e) { failed(e); });
}

void QtSerialTransport::failed(QSerialPort::SerialPortError e) {
  // A device that went away (or a line that cannot be read or written) stays failed: the
  // port is closed at once, so that it does not signal the same error in a loop, and the
  // listener hears of it once, from the event loop.
  if ((e != QSerialPort::ResourceError && e != QSerialPort::ReadError &&
       e != QSerialPort::WriteError) ||
      !port_.isOpen()) {
    return;
  }
  const std::string text = port_.errorString().toStdString();
  close();
  failing_ = true;
  const auto gen = generation_;
  QMetaObject::invokeMethod(
      this,
      [this, gen, text] {
        if (gen != generation_) {
          return;  // closed or opened again since: that error is no longer news
        }
        failing_ = false;
        if (listener_) {
          listener_->transportError(text);
        }
      },
      Qt::QueuedConnection);
}

QtSerialTransport::~QtSerialTransport() {
  close();
}

OpenResult QtSerialTransport::open(const Endpoint& where) {
  close();
  port_.setPortName(QString::fromStdString(where.name));
  baudRate_ = where.baudRate > 0 ? where.baudRate : 300;
  if (!port_.open(QIODevice::ReadWrite)) {
    const auto error = port_.error();
    const QString text = port_.errorString();
    port_.clearError();
    const bool missing =
        error == QSerialPort::DeviceNotFoundError ||
        diagnoseSerialOpen(where.name).problem == SerialOpenDiagnosis::Problem::Missing;
    return {false, openFailure(where.name, error, text), missing};
  }
  port_.setBaudRate(baudRate_);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  // A pseudo-terminal refuses the modem lines with an unsupported-operation
  // error; the port works all the same.
  port_.setDataTerminalReady(true);
  port_.setRequestToSend(true);
  port_.clearError();
  return {true, {}};
}

void QtSerialTransport::close() {
  ++generation_;
  line_.reset();
  failing_ = false;
  if (port_.isOpen()) {
    port_.close();
  }
  port_.clearError();
}

void QtSerialTransport::write(std::span<const std::uint8_t> bytes) {
  if (port_.isOpen()) {
    port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (line_) {
      line_->wrote(steadyNowUs(), bytes.size());
    }
  }
}

void QtSerialTransport::setLineRate(int bitsPerSecond) {
  if (bitsPerSecond > 0) {
    line_.emplace(bitsPerSecond);
  } else {
    line_.reset();
  }
}

std::int64_t QtSerialTransport::msUntilWritten() const {
  if (!port_.isOpen()) {
    return 0;
  }
  std::int64_t pending = port_.bytesToWrite();
  int queued = 0;
  if (port_.handle() >= 0 && ::ioctl(port_.handle(), TIOCOUTQ, &queued) == 0 && queued > 0) {
    pending += queued;
  }
  // Ten bits a byte on an 8N1 line.
  return std::max(pending * 10 * 1000 / baudRate_, line_ ? line_->msUntilFree(steadyNowUs()) : 0);
}

void QtSerialTransport::readAvailable() {
  const QByteArray data = port_.readAll();
  if (data.isEmpty()) {
    return;
  }
  if (listener_) {
    listener_->transportReceived(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                      static_cast<std::size_t>(data.size())));
  }
}

}  // namespace zelvox::link
