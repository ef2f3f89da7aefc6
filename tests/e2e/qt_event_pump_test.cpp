// The Qt event pump: ticks nest inside waits started by a tick, pauses keep
// the loop running, and socket events reach the listener inside waits.

#include "link/transport/qt_event_pump.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "link/transport/qt_serial_transport.h"
#include "link/transport/qt_tcp_transport.h"

namespace zelvox::link {
namespace {

TEST(QtEventPump, TicksKeepComingInsideAWaitThatATickStarted) {
  QtEventPump pump;
  int ticks = 0;
  int seenInsideWait = 0;
  bool waiting = false;
  pump.setTickHandler([&] {
    ++ticks;
    if (waiting) {
      ++seenInsideWait;
      return;
    }
    if (ticks == 1) {
      waiting = true;
      const int start = ticks;
      while (ticks < start + 3) {
        pump.waitForEvents();
      }
      waiting = false;
    }
  });
  while (ticks < 5) {
    pump.waitForEvents();
  }
  EXPECT_EQ(seenInsideWait, 3);
}

TEST(QtEventPump, APauseRunsWhatArrivesMeanwhile) {
  QtEventPump pump;
  bool ran = false;
  pump.post([&] { ran = true; });
  const auto before = pump.nowMs();
  pump.pause(150);
  EXPECT_TRUE(ran);
  EXPECT_GE(pump.nowMs() - before, 150);
}

struct Collect final : TransportListener {
  void transportConnected() override { connected = true; }
  void transportReceived(std::span<const std::uint8_t> b) override {
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  void transportError(const std::string& r) override { error = r; }
  bool connected = false;
  std::vector<std::uint8_t> bytes;
  std::string error;
};

TEST(QtEventPump, TcpBytesAndErrorsReachTheListenerInsideWaits) {
  QtEventPump pump;
  int ticks = 0;
  pump.setTickHandler([&] { ++ticks; });
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  QtTcpTransport tcp;
  Collect c;
  tcp.setListener(&c);
  ASSERT_TRUE(tcp.open({"127.0.0.1", server.serverPort(), 0}).ok);
  while (!c.connected || !server.hasPendingConnections()) {
    pump.waitForEvents();
  }
  QTcpSocket* peer = server.nextPendingConnection();
  // How soon the bytes are seen is the benchmark's business; here: that they
  // arrive whole through the wait.
  const int ticksBefore = ticks;
  peer->write("\x05\xE7\x01\x90\x85\x63\x6A", 7);
  peer->flush();
  while (c.bytes.size() < 7 && ticks < ticksBefore + 50) {
    pump.waitForEvents();
  }
  ASSERT_EQ(c.bytes.size(), 7u);
  EXPECT_EQ(c.bytes[3], 0x90);
  // A refused connection is reported as an error.
  const quint16 closedPort = server.serverPort();
  server.close();
  delete peer;
  tcp.open({"127.0.0.1", closedPort, 0});
  while (c.error.empty() && ticks < ticksBefore + 100) {
    pump.waitForEvents();
  }
  EXPECT_FALSE(c.error.empty());
}

TEST(QtSerialTransport, APortThatCannotBeOpenedSaysWhy) {
  QtSerialTransport serial;
  const OpenResult r = serial.open({"/dev/zelvox-no-such-port", 0, 300});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason, "A porta não existe neste computador");
  EXPECT_FALSE(serial.isOpen());
}

}  // namespace
}  // namespace zelvox::link
