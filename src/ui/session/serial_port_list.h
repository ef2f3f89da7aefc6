#pragma once

#include <QStringList>

namespace zelvox::ui::session {

// The port names offered for the modem: "COM1" to "COM8" (the first eight serial ports,
// /dev/ttyS0 to /dev/ttyS7), then the device paths of the other serial ports this computer
// has (USB adapters and modems such as /dev/ttyUSB0 or /dev/ttyACM0), in order.
QStringList SerialPortChoices(const QStringList& devicesPresent);
// The same for the serial ports found now.
QStringList SerialPortChoices();

}  // namespace zelvox::ui::session
