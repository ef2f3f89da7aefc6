/*
 * Converts serial port settings between their stored text and typed values. Each setting has one
 * table of spellings, used by parse for reading and by spell for writing, so both directions stay
 * in step. Port names have a table too, but are only mapped one way, to device paths. Nothing here
 * reports an error: unknown text becomes a fallback value.
 */
#include "settings/serial_settings.h"

#include <array>

namespace zelvox::settings {
namespace {

template <typename T>
struct Spelling {
  const char* text;
  T value;
};

// Zero is the marker for a rate without a spelling here, not a speed to set on a port.
constexpr std::array<Spelling<int>, 16> kBaudRates{{
    {"Custom", 0},
    {"110", 110},
    {"300", 300},
    {"600", 600},
    {"1200", 1200},
    {"2400", 2400},
    {"4800", 4800},
    {"9600", 9600},
    {"14400", 14400},
    {"19200", 19200},
    {"38400", 38400},
    {"56000", 56000},
    {"57600", 57600},
    {"115200", 115200},
    {"128000", 128000},
    {"256000", 256000},
}};
constexpr std::array<Spelling<SerialStopBits>, 3> kStopBits{{
    {"1", SerialStopBits::One},
    {"1.5", SerialStopBits::OneAndHalf},
    {"2", SerialStopBits::Two},
}};
constexpr std::array<Spelling<int>, 4> kDataBits{{{"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}}};
constexpr std::array<Spelling<SerialParity>, 5> kParities{{
    {"None", SerialParity::None},
    {"Odd", SerialParity::Odd},
    {"Even", SerialParity::Even},
    {"Mark", SerialParity::Mark},
    {"Space", SerialParity::Space},
}};
constexpr std::array<Spelling<SerialFlowControl>, 4> kFlowControls{{
    {"Hardware", SerialFlowControl::Hardware},
    {"Software", SerialFlowControl::Software},
    {"None", SerialFlowControl::None},
    {"Custom", SerialFlowControl::Custom},
}};

// Linux names of the dialog's eight ports.
constexpr std::array<Spelling<const char*>, 8> kComPorts{{
    {"COM1", "/dev/ttyS0"},
    {"COM2", "/dev/ttyS1"},
    {"COM3", "/dev/ttyS2"},
    {"COM4", "/dev/ttyS3"},
    {"COM5", "/dev/ttyS4"},
    {"COM6", "/dev/ttyS5"},
    {"COM7", "/dev/ttyS6"},
    {"COM8", "/dev/ttyS7"},
}};

// Ignores surrounding spaces and case, so " even " gives Even. Empty text matches no entry and
// gives the fallback.
template <typename T, std::size_t N>
T parse(const QString& text, const std::array<Spelling<T>, N>& table, T fallback) {
  const QString trimmed = text.trimmed();
  for (const auto& entry : table) {
    if (trimmed.compare(QLatin1String(entry.text), Qt::CaseInsensitive) == 0)
      return entry.value;
  }
  return fallback;
}

// Returns null for a value without an entry. The enum tables list every enumerator and their
// callers use the result unchecked, so a new enumerator needs a row as well.
template <typename T, std::size_t N>
const char* spell(T value, const std::array<Spelling<T>, N>& table) {
  for (const auto& entry : table) {
    if (entry.value == value)
      return entry.text;
  }
  return nullptr;
}

}  // namespace

QString devicePathForPort(const QString& port) {
  for (const auto& entry : kComPorts) {
    if (port.trimmed().compare(QLatin1String(entry.text), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(entry.value);
  }
  // Returned untrimmed, unlike the text used for the comparison.
  return port;
}

int parseBaudRate(const QString& text) {
  return parse(text, kBaudRates, 9600);
}

// 9600 gives "9600"; 0 and an unlisted rate such as 7200 both give "Custom", so the number itself
// must be kept elsewhere.
QString baudRateText(int baudRate) {
  const char* text = spell(baudRate, kBaudRates);
  return QString::fromLatin1(text ? text : "Custom");
}

SerialStopBits parseStopBits(const QString& text) {
  return parse(text, kStopBits, SerialStopBits::One);
}

QString stopBitsText(SerialStopBits stopBits) {
  return QString::fromLatin1(spell(stopBits, kStopBits));
}

int parseDataBits(const QString& text) {
  return parse(text, kDataBits, 8);
}

// A count outside 5 to 8 is written as "8", the same fallback that parsing uses.
QString dataBitsText(int dataBits) {
  const char* text = spell(dataBits, kDataBits);
  return QString::fromLatin1(text ? text : "8");
}

SerialParity parseParity(const QString& text) {
  return parse(text, kParities, SerialParity::None);
}

QString parityText(SerialParity parity) {
  return QString::fromLatin1(spell(parity, kParities));
}

SerialFlowControl parseFlowControl(const QString& text) {
  return parse(text, kFlowControls, SerialFlowControl::Custom);
}

QString flowControlText(SerialFlowControl flowControl) {
  return QString::fromLatin1(spell(flowControl, kFlowControls));
}

}  // namespace zelvox::settings
