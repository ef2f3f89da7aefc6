/*
 * Checks how a ProgramSettings held in memory is turned into the link settings and the factory
 * codes, with no file involved. Texts become byte strings, with one byte for an accented letter.
 */
#include "settings/settings_for_layers.h"

#include <gtest/gtest.h>

namespace zelvox::settings {
namespace {

TEST(SettingsForLayers, TheEngineGetsModemStringsAsTheModemsBytesAndThePortAsADevice) {
  ProgramSettings s;
  s.PanelPassword = QStringLiteral("123456");
  s.InitString = QString::fromUtf8("ATQ0V1E0 é");  // é is one byte, 0xE9, on the line
  s.ModemDisabled = QStringLiteral("1");
  s.ExternalRecieverIP = QStringLiteral("10.0.0.7");
  s.LocalReceiverIP = QStringLiteral("0");
  s.Serial.Port = QStringLiteral("COM3");

  const link::LinkSettings l = linkSettingsOf(s);
  EXPECT_EQ(l.password, "123456");
  EXPECT_EQ(l.initString, "ATQ0V1E0 \xE9");
  EXPECT_EQ(l.modemDisabled, "1");
  EXPECT_EQ(l.externalReceiverIp, "10.0.0.7");
  EXPECT_EQ(l.localReceiverIp, "0");
  EXPECT_EQ(l.portName, "COM3");
  // The port is passed in both forms: the name as the user set it, and the device it maps to, COM3
  // giving /dev/ttyS2.
  EXPECT_EQ(l.portDevice, "/dev/ttyS2");
  // Neither port number is set in the ProgramSettings above, so both are fixed values.
  EXPECT_EQ(l.receiverPort, 9010);
  EXPECT_EQ(l.panelPort, 9009);

  EXPECT_EQ(l.makerWebAddress, "");
  s.Factory.MakerWebAddress = QStringLiteral("exemplo.com.br");
  EXPECT_EQ(linkSettingsOf(s).makerWebAddress, "exemplo.com.br");

  s.Serial.Port = QStringLiteral("/dev/ttyUSB0");
  EXPECT_EQ(linkSettingsOf(s).portDevice, "/dev/ttyUSB0");
}

TEST(SettingsForLayers, FactoryCodesFollowTheFactorySection) {
  ProgramSettings s;
  EXPECT_EQ(factoryCodesOf(s).masterCode, "8306");
  EXPECT_EQ(factoryCodesOf(s).installerCode, "8462");
  EXPECT_EQ(factoryCodesOf(s).accessPassword, "502413");
  s.Factory.MasterCode = QStringLiteral("1111");
  // A changed factory value shows up at the next call.
  EXPECT_EQ(factoryCodesOf(s).masterCode, "1111");
}

}  // namespace
}  // namespace zelvox::settings
