// The window's TCP client comes from the TCP module; the program e2e tests run every TCP
// route through it. Here: what the window gets when the module is there, and when not.
#include <QHostAddress>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "link/transport/tcp_module_transport.h"

namespace zelvox::link {
namespace {

class Listener final : public TransportListener {
 public:
  void transportConnected() override { ++events; }
  void transportReceived(std::span<const std::uint8_t>) override { ++events; }
  void transportError(const std::string&) override { ++events; }
  int events = 0;
};

TEST(TcpModule, TheBuiltModuleGivesThisComputersAddress) {
  TcpModuleTransport tcp;  // found on the run path, as the program finds it
  const std::string ip = tcp.localIP();
  EXPECT_EQ(tcp.failure(), "");
  QHostAddress address;
  ASSERT_TRUE(address.setAddress(QString::fromStdString(ip))) << ip;
  EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol) << ip;
}

// No module (a broken installation): the open fails with the reason, nothing is connected,
// the address is unknown, and nothing else breaks.
TEST(TcpModule, AMissingModuleFailsTheOpenWithItsReason) {
  TcpModuleTransport tcp("/nonexistent/zelvox-tcp.so");
  Listener listener;
  tcp.setListener(&listener);
  const OpenResult opened = tcp.open({"127.0.0.1", 9009, 0});
  EXPECT_FALSE(opened.ok);
  EXPECT_NE(opened.reason.find("/nonexistent/zelvox-tcp.so"), std::string::npos) << opened.reason;
  EXPECT_EQ(tcp.failure(), opened.reason);
  EXPECT_FALSE(tcp.isOpen());
  const std::array<std::uint8_t, 3> bytes{1, 2, 3};
  tcp.write(bytes);
  tcp.close();
  EXPECT_EQ(tcp.localIP(), "");
  EXPECT_FALSE(tcp.open({"127.0.0.1", 9009, 0}).ok);
  EXPECT_EQ(listener.events, 0);
}

}  // namespace
}  // namespace zelvox::link
