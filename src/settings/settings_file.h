#pragma once

#include <QString>

#include <functional>

#include <optional>

#include "settings/password_protector.h"
#include "settings/program_settings.h"

namespace zelvox::settings {

namespace detail {
class IniText;
}

enum class SaveError {
  None,
  InvalidPassword,  // PanelPassword is not six digits
  CannotProtect,    // the password could not be encrypted; nothing was written
  CannotRead,       // the existing file exists but cannot be read; it is left as it is
  CannotWrite,      // the folder or the file cannot be written
};

struct SaveResult {
  SaveError error = SaveError::None;
  QString reason;  // Portuguese detail

  bool ok() const { return error == SaveError::None; }
  // "Não foi possível gravar o arquivo de configurações: <reason>"
  QString message() const;
};

// "A senha guardada não pôde ser lida: <reason>. <advice>": the notice for a stored password
// that cannot be read (PasswordUnreadable); the advice says what to do where it is shown.
QString storedPasswordUnreadableText(const QString& reason, const QString& advice);

// settings2000.ini in the user's configuration folder (~/.config/zelvox/),
// shared by every program of the suite.
QString defaultSettingsPath();

// The program's settings file: INI text in Windows-1252, sections and keys
// compared without regard to case.
class SettingsFile {
 public:
  // The key file, unless the options name one, is settings2000.key beside the file.
  explicit SettingsFile(QString path, PasswordProtectorOptions protector = {});

  const QString& path() const { return path_; }

  // Reads the settings. Never fails: a missing, unreadable or garbled file gives
  // the defaults (logged as a warning where something was wrong). A stored
  // password that cannot be read gives no password and PasswordUnreadable.
  ProgramSettings load();

  // Only the [Factory] section, for building a fresh configuration: it does not touch the
  // stored access password (nor, for a clear factory password, the key store).
  FactoryDefaults loadFactoryDefaults();

  // Writes what the settings dialog's OK stores: Password (protected),
  // ModemModel, ModemDisabled, InitString, the fixed DialString "ATDT",
  // EscapeString "+++" and HangString "ATH", LocalReceiverIP,
  // ExternalRecieverIP and the [Serial] section. Every other section and key
  // keeps its value. The file is replaced atomically; on an error it is untouched.
  SaveResult save(const ProgramSettings& settings);

  // Keeps [General] NoModemNotice = the device whose "no modem on that port" notice was
  // shown; every other key keeps its value.
  SaveResult rememberNoModemNotice(const QString& device);

  PasswordProtector& protector() { return protector_; }

 private:
  // The password under the key; nothing when there is none or it cannot be read, and then
  // why in `unreadable` (when given), which stays empty for an absent key.
  std::optional<QString> storedPassword(const detail::IniText& ini, const char* section,
                                        const char* key, QString* unreadable = nullptr);
  FactoryDefaults factoryDefaults(const detail::IniText& ini);
  // Reads the file as it is, lets `edit` change it (false: stop, with the reason in the
  // result) and writes it back atomically.
  SaveResult rewrite(const std::function<bool(detail::IniText&, SaveResult&)>& edit);

  QString path_;
  PasswordProtector protector_;
};

}  // namespace zelvox::settings
