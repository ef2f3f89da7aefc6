#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zelvox::link {

// Receives a transport's events. They arrive on the thread that runs the link
// (in the program the UI thread), from inside the event pump.
class TransportListener {
 public:
  virtual ~TransportListener() = default;
  // A TCP connection came up (serial transports never call this).
  virtual void transportConnected() = 0;
  // One receive event: every byte that was waiting, in order. Runs inside the
  // channel's own notification: it must not run a wait of its own (post one).
  virtual void transportReceived(std::span<const std::uint8_t> bytes) = 0;
  // The channel reported an error (refused, unreachable, unresolved, reset; a serial device
  // that went away or cannot be read). A serial port has closed itself when it reports one.
  virtual void transportError(const std::string& reason) = 0;
  // The far end closed a connection that was up (TCP only).
  virtual void transportClosed() {}
};

// Where a transport goes. Serial: `name` is the device path and `baudRate` the
// line speed (8 data bits, no parity, one stop bit, no flow control). TCP:
// `name` is an IPv4 address or a host name and `port` the TCP port.
struct Endpoint {
  std::string name;
  std::uint16_t port = 0;
  int baudRate = 300;
};

struct OpenResult {
  bool ok = false;
  std::string reason;    // why it failed, in the user's language where known
  bool missing = false;  // the device does not exist at all (no modem on that port)
};

// A byte channel to the panel: the modem's serial port or a TCP client.
class Transport {
 public:
  virtual ~Transport() = default;

  virtual void setListener(TransportListener* listener) = 0;

  // Serial: opens the port now (DTR and RTS raised) and reports the outcome.
  // TCP: starts connecting and returns ok; the connect or the error arrives
  // later through the listener.
  virtual OpenResult open(const Endpoint& where) = 0;

  // Closes the channel; harmless when it is closed already. No event of the
  // closed channel reaches the listener afterwards.
  virtual void close() = 0;

  virtual bool isOpen() const = 0;

  // Writes every byte in one go (one socket write for a TCP frame).
  virtual void write(std::span<const std::uint8_t> bytes) = 0;

  // How long the bytes already written still need on the line (a 300-baud
  // modem line takes a third of a second for ten bytes); 0 when they are out.
  virtual std::int64_t msUntilWritten() const { return 0; }

  // Serial: the modem's connection carries this many bits a second (0: not known, the port's
  // own queue is all there is to go by). A modem takes a write at once and sends it at that
  // rate, so the bytes written are through only after their time at it.
  virtual void setLineRate(int bitsPerSecond) { (void)bitsPerSecond; }
};

}  // namespace zelvox::link
