#pragma once

// FakeTransport: a Transport on a SimulatedPump, with a scriptable peer.
//
// Everything the code under test writes is recorded in `writes` and handed to
// `onWrite`, where a test (or an in-process panel) answers with reply(). Bytes,
// connects and errors are delivered through the pump, never synchronously, so
// they arrive inside the caller's wait like real ones. close() drops whatever
// is still on its way.
//
//   SimulatedPump pump;
//   FakeTransport tcp(pump);
//   tcp.onWrite = [&](std::span<const std::uint8_t> b) { tcp.reply(answerFor(b), 20); };
//   tcp.connectDelayMs = 30;          // TCP: connect event 30 ms after open()
//   tcp.openResult = {false, "Permissão negada"};   // serial: open fails
//
// With bytesPerSecond set (30 for a 300-baud line), a write keeps the line busy
// for its length and every reply byte arrives on its own at the line's pace.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fakes/simulated_pump.h"
#include "link/engine/transport.h"

namespace zelvox::fakes {

class FakeTransport final : public link::Transport {
 public:
  enum class Kind { Serial, Tcp };

  explicit FakeTransport(SimulatedPump& pump, Kind kind = Kind::Tcp) : pump_(pump), kind_(kind) {}

  void setListener(link::TransportListener* listener) override { listener_ = listener; }
  link::OpenResult open(const link::Endpoint& where) override;
  void close() override;
  bool isOpen() const override { return open_; }
  void write(std::span<const std::uint8_t> bytes) override;
  std::int64_t msUntilWritten() const override;
  // Kept for the tests to read: the pace of the line is bytesPerSecond's.
  void setLineRate(int bitsPerSecond) override { lineRate = bitsPerSecond; }
  int lineRate = 0;

  // Peer side. reply() returns when its last byte arrives (pump time).
  std::int64_t reply(std::vector<std::uint8_t> bytes, std::int64_t delayMs = 0);
  void replyText(const std::string& text, std::int64_t delayMs = 0);
  void failLater(const std::string& reason, std::int64_t delayMs = 0);
  // The far end drops the connection: no more bytes, isOpen() turns false, and the listener
  // hears transportClosed().
  void peerClose();
  // A serial device that vanishes after delayMs: the port closes itself and reports the error
  // once, as the Qt serial port does.
  void deviceGone(const std::string& reason, std::int64_t delayMs = 0);

  std::function<void(std::span<const std::uint8_t>)> onWrite;
  std::function<void(const link::Endpoint&)> onOpen;  // after a successful open()
  std::function<void()> onClose;                      // the program closed it
  link::OpenResult openResult{true, {}};
  std::optional<std::int64_t> connectDelayMs = 0;  // TCP; nullopt: never connects
  int bytesPerSecond = 0;                          // 0: no line pacing

  std::vector<std::vector<std::uint8_t>> writes;
  std::vector<std::int64_t> writeTimes;  // pump time of each write
  std::vector<link::Endpoint> opens;
  int closes = 0;

 private:
  void deliverAt(std::int64_t atMs, std::vector<std::uint8_t> bytes);

  SimulatedPump& pump_;
  Kind kind_;
  link::TransportListener* listener_ = nullptr;
  bool open_ = false;
  std::uint64_t generation_ = 0;   // bumps on close: pending deliveries are dropped
  std::int64_t lineFreeAtUs_ = 0;  // paced line: when the last queued byte is through (µs)
  std::int64_t writtenAtUs_ = 0;   // when the last byte written by the program is through
};

}  // namespace zelvox::fakes
