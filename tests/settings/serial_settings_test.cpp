/*
 * Checks how the [Serial] section becomes a SerialSettings value and back, and how a port name
 * becomes a Linux device path. The section tests write raw text or save a value through the
 * fixture, then load it with a new SettingsFile and compare the whole struct. The last two tests
 * call the text and path helpers directly, with no file involved.
 */
#include <gtest/gtest.h>

#include "settings/serial_settings.h"
#include "settings_fixture.h"

namespace zelvox::settings {
namespace {

using testing::SettingsFolder;

class SerialSectionTest : public SettingsFolder {};

// Every spelling of the [Serial] values, read without regard to case, and the
// fallback for an unknown text.
TEST_F(SerialSectionTest, ValueSpellingsAndFallbacks) {
  struct Case {
    const char* lines;
    SerialSettings expected;
  };
  // Starts from a default SerialSettings, so a case lists just the fields that differ and the
  // comparison also checks that the others kept their defaults.
  auto with = [](auto change) {
    SerialSettings s;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"", SerialSettings{}},
      {"Port=COM4\nBaudRate=300\nStopBits=2\nDataBits=7\nParity=Even\nFlowControl=Hardware\n",
       with([](SerialSettings& s) {
         s.Port = QStringLiteral("COM4");
         s.BaudRate = 300;
         s.StopBits = SerialStopBits::Two;
         s.DataBits = 7;
         s.Parity = SerialParity::Even;
         s.FlowControl = SerialFlowControl::Hardware;
       })},
      {"baudrate=256000\nstopbits=1.5\ndatabits=5\nparity=mark\nflowcontrol=SOFTWARE\n",
       with([](SerialSettings& s) {
         s.BaudRate = 256000;
         s.StopBits = SerialStopBits::OneAndHalf;
         s.DataBits = 5;
         s.Parity = SerialParity::Mark;
         s.FlowControl = SerialFlowControl::Software;
       })},
      {"BaudRate=110\nDataBits=6\nParity=odd\nFlowControl=none\n", with([](SerialSettings& s) {
         s.BaudRate = 110;
         s.DataBits = 6;
         s.Parity = SerialParity::Odd;
       })},
      {"Parity=SPACE\nFlowControl=custom\n", with([](SerialSettings& s) {
         s.Parity = SerialParity::Space;
         s.FlowControl = SerialFlowControl::Custom;
       })},
      {"BaudRate=Custom\nCustomBaudRate=31250\n", with([](SerialSettings& s) {
         // BaudRate 0 stands for the text "Custom"; the real rate, 31250 here, is carried in
         // CustomBaudRate.
         s.BaudRate = 0;
         s.CustomBaudRate = 31250;
       })},
      // CustomBaudRate counts only with BaudRate=Custom, and only as a positive integer.
      {"BaudRate=1200\nCustomBaudRate=31250\n", with([](SerialSettings& s) { s.BaudRate = 1200; })},
      {"BaudRate=custom\nCustomBaudRate=fast\n", with([](SerialSettings& s) { s.BaudRate = 0; })},
      // Unknown texts: 9600 baud, "1", "8", "None", "Custom".
      {"BaudRate=9601\nStopBits=3\nDataBits=9\nParity=Sometimes\nFlowControl=XonXoff\n",
       with([](SerialSettings& s) { s.FlowControl = SerialFlowControl::Custom; })},
      {"BaudRate=\nStopBits=\nDataBits=\nParity=\nFlowControl=\n",
       with([](SerialSettings& s) { s.FlowControl = SerialFlowControl::Custom; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // The lower-case header makes each case match the section name without regard to case. The
    // first case leaves the header with no keys under it.
    writeIni(QByteArray("[serial]\n") + c.lines);
    EXPECT_EQ(makeFile().load().Serial, c.expected);
  }
}

TEST_F(SerialSectionTest, SavedValuesReadBack) {
  const SerialSettings cases[] = {
      [] {
        SerialSettings s;
        s.Port = QStringLiteral("/dev/ttyUSB0");
        s.BaudRate = 0;
        s.CustomBaudRate = 31250;
        s.Parity = SerialParity::Space;
        s.FlowControl = SerialFlowControl::Custom;
        return s;
      }(),
      [] {
        SerialSettings s;
        s.Port = QStringLiteral("COM8");
        s.BaudRate = 128000;
        s.StopBits = SerialStopBits::OneAndHalf;
        s.DataBits = 5;
        s.FlowControl = SerialFlowControl::Software;
        return s;
      }(),
  };
  // Both cases save into the same ini, so the second must overwrite the first: the 31250 left by
  // COM4's neighbour case counts no more once BaudRate is 128000.
  for (const SerialSettings& serial : cases) {
    SCOPED_TRACE(serial.Port.toStdString());
    ProgramSettings s;
    s.Serial = serial;
    ASSERT_TRUE(makeFile().save(s).ok());
    EXPECT_EQ(makeFile().load().Serial, serial);
  }
}

// A rate without a spelling of its own is stored as "Custom" with the rate beside it.
TEST(SerialSpellings, UnspelledRateIsStoredAsCustom) {
  EXPECT_EQ(baudRateText(0), QStringLiteral("Custom"));
  EXPECT_EQ(baudRateText(31250), QStringLiteral("Custom"));
  EXPECT_EQ(baudRateText(57600), QStringLiteral("57600"));
}

// COM1 to COM8 map to the device numbered one lower, so COM5 gives /dev/ttyS4. COM0, COM9 and
// COM10 fall outside that range and pass through unchanged; COM10 would catch a match on its first
// digit alone.
TEST(SerialPorts, ComNamesMapToLinuxDevicesOtherNamesAreDevicePaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "/dev/ttyS0"},
      {"COM2", "/dev/ttyS1"},
      {"COM5", "/dev/ttyS4"},
      {"COM8", "/dev/ttyS7"},
      {"com3", "/dev/ttyS2"},
      {"COM9", "COM9"},
      {"COM0", "COM0"},
      {"COM10", "COM10"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"/dev/pts/7", "/dev/pts/7"},
      {"", ""},
  };
  for (const auto& [port, device] : cases) {
    SCOPED_TRACE(port);
    EXPECT_EQ(devicePathForPort(QString::fromLatin1(port)), QString::fromLatin1(device));
    // The member has to agree with the free function for the same port text.
    SerialSettings s;
    s.Port = QString::fromLatin1(port);
    EXPECT_EQ(s.devicePath(), QString::fromLatin1(device));
  }
}

}  // namespace
}  // namespace zelvox::settings
