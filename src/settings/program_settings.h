#pragma once

#include <QString>

#include "settings/serial_settings.h"

namespace zelvox::settings {

// Shipped values of the three factory defaults. A fresh configuration and a
// settings file without `Password` fall back to them; the `[Factory]` section of
// the settings file (keys AccessPassword, MasterCode, InstallerCode) overrides them.
inline constexpr char kShippedAccessPassword[] = "502413";
inline constexpr char kShippedMasterCode[] = "8306";
inline constexpr char kShippedInstallerCode[] = "8462";

struct FactoryDefaults {
  QString AccessPassword = QString::fromLatin1(kShippedAccessPassword);  // six digits
  QString MasterCode = QString::fromLatin1(kShippedMasterCode);          // four digits
  QString InstallerCode = QString::fromLatin1(kShippedInstallerCode);    // four digits
  // Where a newer program is to be had, named at the end of the notice a panel that needs
  // one causes; empty by default (key MakerWebAddress).
  QString MakerWebAddress;

  friend bool operator==(const FactoryDefaults&, const FactoryDefaults&) = default;
};

// The program's own settings, each text named after its key and held as the
// file has it (decoded from Windows-1252).
struct ProgramSettings {
  QString PanelPassword = QString::fromLatin1(kShippedAccessPassword);  // six digits
  QString ModemModel = QStringLiteral("0");     // item index of the modem model list
  QString ModemDisabled = QStringLiteral("0");  // "0": the modem is used
  QString InitString = QStringLiteral("ATQ0V1E0");
  QString DialString = QStringLiteral("ATDT");
  QString EscapeString = QStringLiteral("+++");
  QString HangString = QStringLiteral("ATH");
  QString ExternalRecieverIP = QStringLiteral("0.0.0.0");
  QString LocalReceiverIP = QStringLiteral("1");  // "0": the receiver runs elsewhere
  SerialSettings Serial;
  FactoryDefaults Factory;
  // Why the stored password could not be read (the key store cannot be reached, the key
  // file was refused, the value does not decrypt); empty when it was read or there is none.
  // PanelPassword is then empty: no password the user did not choose is sent.
  QString PasswordUnreadable;
  // The port device whose "no modem on that port" notice was shown (key NoModemNotice).
  QString NoModemNoticePort;

  bool modemEnabled() const { return ModemDisabled == QLatin1String("0"); }
  bool receiverIsLocal() const { return LocalReceiverIP != QLatin1String("0"); }

  friend bool operator==(const ProgramSettings&, const ProgramSettings&) = default;
};

}  // namespace zelvox::settings
