#pragma once

#include <QMap>
#include <QString>

#include <vector>

namespace zelvox::ui::session {

// A serial port of this computer, as the system describes it.
struct SerialPortFound {
  QString device;        // /dev/ttyUSB0
  QString description;   // "USB Modem"; may be empty
  QString manufacturer;  // "U.S. Robotics"; may be empty
};

// One entry of the settings dialog's port list.
struct SerialPortChoice {
  QString name;    // what the settings store: the /dev/serial/by-id name where the port has
                   // one (it survives replugging a USB modem), else the device path
  QString device;  // the device it opens
  QString text;    // as listed: "ttyUSB0: USB Modem, U.S. Robotics"
};

// The entries for the ports found, in the order of their device names; stableNames maps
// a device to its /dev/serial/by-id name.
std::vector<SerialPortChoice> SerialPortChoices(const std::vector<SerialPortFound>& found,
                                                const QMap<QString, QString>& stableNames);
// The same for the serial ports present now (Qt SerialPort's port information and the
// links in /dev/serial/by-id).
std::vector<SerialPortChoice> SerialPortChoices();

// The entry a stored port name stands for: its own name, its device, or the device of
// an older file's COM1..COM8 (/dev/ttyS0../dev/ttyS7); -1 for none.
int choiceForStoredPort(const std::vector<SerialPortChoice>& choices, const QString& stored);

}  // namespace zelvox::ui::session
