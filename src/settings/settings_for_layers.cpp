/*
 * Copies the loaded settings into the structures the link engine and the configuration image take,
 * turning each QString into a std::string. The encoding is chosen field by field: UTF-8 for plain
 * text, Windows-1252 for modem strings and the file system's encoding for device names.
 */
#include "settings/settings_for_layers.h"

#include <QFile>

#include "messages/cp1252.h"

namespace zelvox::settings {
namespace {

std::string cp1252(const QString& text) {
  return messages::cp1252FromUtf8(text.toStdString());
}

}  // namespace

link::LinkSettings linkSettingsOf(const ProgramSettings& s) {
  link::LinkSettings l;
  l.password = s.PanelPassword.toStdString();
  l.modemModel = s.ModemModel.toStdString();
  l.modemDisabled = s.ModemDisabled.toStdString();
  // The four modem strings differ from their neighbours: toStdString would give two bytes for an
  // accented letter where the modem expects one.
  l.initString = cp1252(s.InitString);
  l.dialString = cp1252(s.DialString);
  l.escapeString = cp1252(s.EscapeString);
  l.hangString = cp1252(s.HangString);
  l.externalReceiverIp = s.ExternalRecieverIP.toStdString();
  l.localReceiverIp = s.LocalReceiverIP.toStdString();
  l.portName = s.Serial.Port.toStdString();
  // Derived from the port by devicePath, while portName keeps the name as it was set.
  l.portDevice = QFile::encodeName(s.Serial.devicePath()).toStdString();
  l.makerWebAddress = s.Factory.MakerWebAddress.toStdString();
  l.noModemNoticePort = QFile::encodeName(s.NoModemNoticePort).toStdString();
  return l;
}

image::FactoryCodes factoryCodesOf(const FactoryDefaults& factory) {
  image::FactoryCodes codes;
  codes.masterCode = factory.MasterCode.toStdString();
  codes.installerCode = factory.InstallerCode.toStdString();
  codes.accessPassword = factory.AccessPassword.toStdString();
  return codes;
}

}  // namespace zelvox::settings
