/*
 * Turns the serial ports Qt reports into a sorted list without duplicates, and finds a stored port
 * name in it again. The overload without arguments gathers the ports and their by-id links and
 * hands both to the other overload, which works from its arguments alone.
 */
#include "ui/session/serial_port_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <utility>

#include "settings/serial_settings.h"

namespace zelvox::ui::session {

namespace {

// Joins description and manufacturer but drops blanks and repeats regardless of case: "USB Modem"
// and "usb modem" give one entry. With neither, the full device path is shown.
QString listedText(const SerialPortFound& port) {
  QStringList about;
  for (const QString& part : {port.description.trimmed(), port.manufacturer.trimmed()}) {
    if (!part.isEmpty() && !about.contains(part, Qt::CaseInsensitive)) {
      about << part;
    }
  }
  const QString shortName = QFileInfo(port.device).fileName();
  return about.isEmpty() ? port.device
                         : QStringLiteral("%1: %2").arg(shortName, about.join(QStringLiteral(", ")));
}

// /dev/serial/by-id: one link per USB serial device, named after its maker, model and
// serial number.
QMap<QString, QString> stableNamesPresent() {
  QMap<QString, QString> names;
  const QDir byId(QStringLiteral("/dev/serial/by-id"));
  for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files, QDir::Name)) {
    // Resolves the link to its device path, the key the ports are looked up by. A dangling link
    // resolves to an empty string and is skipped; of two links to one device, the first by name
    // wins.
    const QString device = link.canonicalFilePath();
    if (!device.isEmpty() && !names.contains(device)) {
      names.insert(device, link.absoluteFilePath());
    }
  }
  return names;
}

// Devices sort by name, then by their number: ttyS2 before ttyS10.
std::pair<QString, qulonglong> deviceOrder(const QString& device) {
  // Walks back over the trailing digits: "ttyS10" gives ("ttyS", 10) and "ttyS2" gives ("ttyS",
  // 2), where plain text order would put 10 first. A name without digits gets number 0.
  qsizetype digits = device.size();
  while (digits > 0 && device[digits - 1].isDigit()) {
    --digits;
  }
  return {device.left(digits), device.mid(digits).toULongLong()};
}

}  // namespace

std::vector<SerialPortChoice> SerialPortChoices(const std::vector<SerialPortFound>& found,
                                                const QMap<QString, QString>& stableNames) {
  std::vector<SerialPortChoice> out;
  for (const SerialPortFound& port : found) {
    // Keeps the first port reported for a device, so a device has one entry at most.
    if (port.device.isEmpty() ||
        std::any_of(out.begin(), out.end(),
                    [&](const SerialPortChoice& c) { return c.device == port.device; })) {
      continue;
    }
    out.push_back({stableNames.value(port.device, port.device), port.device, listedText(port)});
  }
  std::sort(out.begin(), out.end(), [](const SerialPortChoice& a, const SerialPortChoice& b) {
    return deviceOrder(a.device) < deviceOrder(b.device);
  });
  return out;
}

std::vector<SerialPortChoice> SerialPortChoices() {
  std::vector<SerialPortFound> found;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    found.push_back({info.systemLocation(), info.description(), info.manufacturer()});
  }
  return SerialPortChoices(found, stableNamesPresent());
}

int choiceForStoredPort(const std::vector<SerialPortChoice>& choices, const QString& stored) {
  const QString name = stored.trimmed();
  if (name.isEmpty()) {
    return -1;
  }
  const QString device = settings::devicePathForPort(name);
  // A by-id name that is not listed may still lead to a listed device.
  const QString target = QFileInfo(device).canonicalFilePath();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const SerialPortChoice& c = choices[i];
    // The first entry that matches in any of the three ways wins. The target is empty when the
    // path does not exist, and is then left out of the comparison.
    if (c.name == name || c.device == device || (!target.isEmpty() && c.device == target)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace zelvox::ui::session
