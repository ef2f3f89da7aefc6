#pragma once

#include <QString>

namespace zelvox::settings {

enum class SerialStopBits { One, OneAndHalf, Two };
enum class SerialParity { None, Odd, Even, Mark, Space };
enum class SerialFlowControl { Hardware, Software, None, Custom };

// Maps a stored port name to the device to open: COM1..COM8 (any case) are
// /dev/ttyS0../dev/ttyS7; any other text is taken as a device path as it stands.
QString devicePathForPort(const QString& port);

// The `[Serial]` section as parsed. A key that is absent gives the value of a
// fresh port (the member defaults); a text that is not one of the known
// spellings gives 9600 baud, one stop bit, eight data bits, no parity and
// "Custom" flow control.
struct SerialSettings {
  QString Port = QStringLiteral("COM1");  // as stored in the file
  int BaudRate = 9600;                    // 0 stands for "Custom": the rate is CustomBaudRate
  int CustomBaudRate = 9600;              // key read and written only when BaudRate is "Custom"
  SerialStopBits StopBits = SerialStopBits::One;
  int DataBits = 8;  // 5..8
  SerialParity Parity = SerialParity::None;
  SerialFlowControl FlowControl = SerialFlowControl::None;

  QString devicePath() const { return devicePathForPort(Port); }

  friend bool operator==(const SerialSettings&, const SerialSettings&) = default;
};

// The spellings of the [Serial] values. Parsing compares without regard to
// case and gives the fallback above for an unknown text; formatting gives the
// canonical spelling. A baud rate of 0 is "Custom", and so is any rate that
// has no spelling of its own (the file then keeps it in CustomBaudRate).
int parseBaudRate(const QString& text);
QString baudRateText(int baudRate);
SerialStopBits parseStopBits(const QString& text);
QString stopBitsText(SerialStopBits stopBits);
int parseDataBits(const QString& text);
QString dataBitsText(int dataBits);
SerialParity parseParity(const QString& text);
QString parityText(SerialParity parity);
SerialFlowControl parseFlowControl(const QString& text);
QString flowControlText(SerialFlowControl flowControl);

}  // namespace zelvox::settings
