#include "ui/session/serial_port_list.h"

#include <QSerialPortInfo>

#include "settings/serial_settings.h"

namespace zelvox::ui::session {

namespace {
constexpr int kComPorts = 8;
}

QStringList SerialPortChoices(const QStringList& devicesPresent) {
  QStringList out;
  QStringList covered;
  for (int n = 1; n <= kComPorts; ++n) {
    const QString com = QStringLiteral("COM%1").arg(n);
    out << com;
    covered << settings::devicePathForPort(com);
  }
  QStringList others;
  for (const QString& device : devicesPresent) {
    if (!device.isEmpty() && !covered.contains(device) && !others.contains(device)) {
      others << device;
    }
  }
  others.sort();
  return out + others;
}

QStringList SerialPortChoices() {
  QStringList devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    devices << info.systemLocation();
  }
  return SerialPortChoices(devices);
}

}  // namespace zelvox::ui::session
