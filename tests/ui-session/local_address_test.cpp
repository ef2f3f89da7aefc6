// This computer's address as the settings dialog shows it.
#include <QHostAddress>

#include <gtest/gtest.h>

#include <vector>

#include "link/transport/local_address.h"

namespace zelvox::link {
namespace {

TEST(LocalIP, FirstIPv4OfAnInterfaceThatIsUpAndNotALoopback) {
  const QHostAddress lan(QStringLiteral("192.168.1.20"));
  const QHostAddress wifi(QStringLiteral("10.0.0.7"));
  const QHostAddress v6(QStringLiteral("fe80::1"));
  const QHostAddress loop(QStringLiteral("127.0.0.1"));
  const QHostAddress debianHost(QStringLiteral("127.0.1.1"));
  const struct {
    const char* name;
    // Each entry holds the up flag, the loopback flag and the addresses in order; {true, false,
    // {v6, wifi, lan}} passes over fe80::1 and yields 10.0.0.7.
    std::vector<InterfaceAddresses> interfaces;
    const char* expected;
  } cases[] = {
      {"no interface", {}, "127.0.0.1"},
      {"only the loopback", {{true, true, {loop}}}, "127.0.0.1"},
      {"loopback first", {{true, true, {loop}}, {true, false, {lan}}}, "192.168.1.20"},
      {"a down interface is skipped",
       {{false, false, {wifi}}, {true, false, {lan}}},
       "192.168.1.20"},
      {"IPv6 before IPv4 on one interface", {{true, false, {v6, wifi, lan}}}, "10.0.0.7"},
      {"an interface with IPv6 only", {{true, false, {v6}}, {true, false, {lan}}}, "192.168.1.20"},
      {"a loopback address on an ordinary interface", {{true, false, {debianHost}}}, "127.0.0.1"},
      {"first interface wins", {{true, false, {wifi}}, {true, false, {lan}}}, "10.0.0.7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseLocalIP(c.interfaces), c.expected) << c.name;
  }
}

// Reads the real machine, so only the form of the address can be checked, not its value.
TEST(LocalIP, AnInterfaceAddressNeverTheHostNamesLoopback) {
  const QString ip = QString::fromStdString(GetLocalIP());
  QHostAddress address;
  ASSERT_TRUE(address.setAddress(ip)) << ip.toStdString();
  EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol);
  if (address.isLoopback()) {
    EXPECT_EQ(ip, QStringLiteral("127.0.0.1"));  // only when no interface has an address
  }
}

}  // namespace
}  // namespace zelvox::link
