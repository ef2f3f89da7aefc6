#pragma once

#include <optional>

#include <QObject>
#include <QSerialPort>

#include "link/engine/transport.h"
#include "link/serial_line_time.h"

namespace zelvox::link {

// The modem's serial port on Qt SerialPort: 8 data bits, no parity, one stop
// bit, no flow control, DTR and RTS raised (a pseudo-terminal cannot raise
// them, which is harmless). Each read hands every waiting byte to the listener
// at once, in order; the listener must not wait inside it.
class QtSerialTransport final : public QObject, public Transport {
 public:
  QtSerialTransport();
  ~QtSerialTransport() override;

  void setListener(TransportListener* listener) override { listener_ = listener; }
  OpenResult open(const Endpoint& where) override;
  void close() override;
  // A port that failed counts as open until the listener has heard why: a wait that polls
  // isOpen() then takes the failure with its reason instead of ending on a closed port first.
  bool isOpen() const override { return port_.isOpen() || failing_; }
  void write(std::span<const std::uint8_t> bytes) override;
  // What the port still holds, and once the modem has told its line rate never less than the
  // line's own time for what was written: a USB modem or a pseudo-terminal takes a write at
  // once, the line does not.
  std::int64_t msUntilWritten() const override;
  void setLineRate(int bitsPerSecond) override;

 private:
  void readAvailable();
  void failed(QSerialPort::SerialPortError error);

  QSerialPort port_;
  TransportListener* listener_ = nullptr;
  std::uint64_t generation_ = 0;
  bool failing_ = false;  // closed on an error the listener has not heard of yet
  int baudRate_ = 300;
  std::optional<SerialLineTime> line_;  // from the modem's reported rate, until the port closes
};

}  // namespace zelvox::link
