/*
 * Turns the INI file into ProgramSettings and back. Loading parses the bytes into an IniText and
 * lays the keys it finds over the struct's defaults, with the [Factory] section first because its
 * access password stands in when no password is stored. Saving and remembering the modem notice
 * both go through rewrite, which reads the file again, edits the parsed text and replaces the
 * file, so keys the edit does not name survive. Passwords pass through the PasswordProtector held
 * by the SettingsFile, which may have to ask the key store.
 */
#include "settings/settings_file.h"

#include <SimpleIni.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "messages/cp1252.h"
#include "settings/error_text.h"
#include "settings/settings_log.h"

namespace zelvox::settings {
namespace {

constexpr char kFileName[] = "settings2000.ini";
constexpr char kKeyFileName[] = "settings2000.key";
constexpr char kFolderName[] = "zelvox";
// A settings file is a few hundred bytes; anything past this is not ours.
constexpr std::size_t kMaxFileBytes = 1 << 20;

constexpr char kGeneral[] = "General";
constexpr char kModemStrings[] = "Modem Strings";
constexpr char kIpStrings[] = "IP Strings";
constexpr char kSerial[] = "Serial";
constexpr char kFactory[] = "Factory";

// The INI text as the program keeps it: bytes in Windows-1252 (UTF-8 when the
// file starts with a UTF-8 signature), sections and keys without regard to
// case. Of repeated keys the first counts, as with Windows profile files.
}  // namespace

// The file as SimpleIni holds it (named in the header, defined here).
namespace detail {

class IniText {
 public:
  // Multi-key mode keeps repeated keys while loading, so GetValue returns the first; with it off,
  // a later duplicate would replace the earlier one. The UTF-8 flag is only the starting state:
  // loading data that begins with the signature turns it on.
  IniText() : ini_(/*utf8=*/false, /*multiKey=*/true, /*multiLine=*/false) {
    ini_.SetSpaces(false);
  }

  bool parse(const std::vector<std::uint8_t>& bytes) {
    return ini_.LoadData(reinterpret_cast<const char*>(bytes.data()), bytes.size()) >= 0;
  }

  std::optional<QString> get(const char* section, const char* key) const {
    const char* value = ini_.GetValue(section, key, nullptr);
    // Null means the key is absent. A key with nothing after the equals sign gives an empty text
    // instead, which callers can tell apart from absence.
    if (!value)
      return std::nullopt;
    return decode(value);
  }

  void set(const char* section, const char* key, const QString& value) {
    // A line break in a value would start a new key or section of its own.
    QString oneLine = value;
    // For example, "ATZ\nPort=COM2" is stored as the single value "ATZ Port=COM2".
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The value is handed over as a C string, so a NUL inside it would cut off everything behind
    // it.
    oneLine.remove(QChar(u'\0'));
    const QByteArray bytes = encode(oneLine);
    // Forced replacement removes all repeats of the key and leaves one value; without it,
    // multi-key mode would add another entry behind the old one, and reading would still return
    // the old one.
    ini_.SetValue(section, key, bytes.constData(), nullptr, /*forceReplace=*/true);
  }

  // A UTF-8 file gets its signature back; without it the next load would take the bytes for
  // Windows-1252.
  bool render(std::string& out) const { return ini_.Save(out, ini_.IsUnicode()) >= 0; }

 private:
  // Windows-1252 through the program's own table, as the panel's texts: Qt's converter for
  // it would load the ICU converter data (about 1 MB) at every start for one key.
  QString decode(const char* value) const {
    if (ini_.IsUnicode())
      return QString::fromUtf8(value);
    return QString::fromStdString(messages::utf8FromCp1252(value));
  }

  QByteArray encode(const QString& value) const {
    if (ini_.IsUnicode())
      return value.toUtf8();
    return QByteArray::fromStdString(messages::cp1252FromUtf8(value.toStdString()));
  }

  CSimpleIniA ini_;
};

}  // namespace detail

using detail::IniText;

namespace {

// Compares with '0' to '9' rather than using QChar::isDigit, which also accepts digits of other
// scripts. The length must match exactly: with a count of 4, "0830" passes and "830" does not.
bool isDigits(const QString& text, qsizetype count) {
  if (text.size() != count)
    return false;
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  }
  return true;
}

// No file there: no such entry, or a part of the path that is not a folder.
bool isAbsent(std::error_code error) {
  return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

QString keyFileBeside(const QString& settingsPath) {
  return QFileInfo(settingsPath).dir().filePath(QString::fromLatin1(kKeyFileName));
}

PasswordProtectorOptions withKeyFile(PasswordProtectorOptions options,
                                     const QString& settingsPath) {
  if (options.keyFilePath.isEmpty())
    options.keyFilePath = keyFileBeside(settingsPath);
  return options;
}

}  // namespace

QString SaveResult::message() const {
  return QStringLiteral("Não foi possível gravar o arquivo de configurações: %1").arg(reason);
}

QString storedPasswordUnreadableText(const QString& reason, const QString& advice) {
  // Both texts go into one arg call, so a "%2" that happens to be in the reason is not replaced by
  // the advice, as it would be with chained calls.
  return QStringLiteral("A senha guardada não pôde ser lida: %1. %2").arg(reason, advice);
}

QString defaultSettingsPath() {
  // The generic location does not include the application's name, so programs with different names
  // still arrive at the same file.
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(base).filePath(QString::fromLatin1(kFolderName) + QLatin1Char('/') +
                             QString::fromLatin1(kFileName));
}

// Relies on path_ being declared before protector_: members are initialised in that order, and the
// key file's folder is taken from path_, not from the moved-from parameter.
SettingsFile::SettingsFile(QString path, PasswordProtectorOptions protector)
    : path_(std::move(path)), protector_(withKeyFile(std::move(protector), path_)) {}

namespace {

// Reads and parses the file; false (logged) when it is absent, unreadable or garbled.
bool readIni(const QString& path, IniText& ini) {
  std::vector<std::uint8_t> bytes;
  const std::error_code readError = common::readWholeFile(path.toStdString(), bytes, kMaxFileBytes);
  // A missing file is normal on a first run, so it is logged as information; the failures below
  // are warnings.
  if (isAbsent(readError)) {
    qCInfo(lcSettings).noquote() << "no settings file at" << path << "- using the defaults";
    return false;
  }
  if (readError) {
    qCWarning(lcSettings).noquote()
        << "cannot read the settings file" << path << "-"
        << QString::fromLocal8Bit(readError.message().c_str()) << "- using the defaults";
    return false;
  }
  if (!ini.parse(bytes)) {
    qCWarning(lcSettings).noquote()
        << "cannot parse the settings file" << path << "- using the defaults";
    return false;
  }
  return true;
}

}  // namespace

// A password is six clear digits (from an older install) or a value this program
// protected; anything else counts as absent.
std::optional<QString> SettingsFile::storedPassword(const IniText& ini, const char* section,
                                                    const char* key, QString* unreadable) {
  const std::optional<QString> stored = ini.get(section, key);
  // An empty value counts as no password and leaves `unreadable` untouched, which lets load fall
  // back to the factory password.
  if (!stored || stored->isEmpty())
    return std::nullopt;
  // Six clear digits return before the protector is involved, so they cause no key store request.
  if (isClearPassword(*stored))
    return stored;
  QString why;
  std::optional<QString> clear = protector_.unprotect(*stored, &why);
  if (clear && isClearPassword(*clear))
    return clear;
  // Decryption worked but the text is not six digits, so the reason is supplied here. It must not
  // stay empty: load takes an empty reason to mean that no password was stored.
  if (clear)
    why = QStringLiteral("o valor guardado não é uma senha de seis dígitos");
  qCWarning(lcSettings).noquote() << "the stored" << key << "cannot be read:" << why;
  if (unreadable)
    *unreadable = why;
  return std::nullopt;
}

FactoryDefaults SettingsFile::factoryDefaults(const IniText& ini) {
  FactoryDefaults factory;
  auto code = [&](const char* key, QString& field, qsizetype digits) {
    const std::optional<QString> value = ini.get(kFactory, key);
    if (!value)
      return;
    // A code of the wrong form keeps the shipped value, so "83a6" or "830" for MasterCode leaves
    // the default in place.
    if (isDigits(*value, digits))
      field = *value;
    else
      qCWarning(lcSettings) << "ignoring" << kFactory << key << "- not" << digits << "digits";
  };
  // No reason is collected here: an unreadable factory password is only logged, and the shipped
  // one remains.
  if (auto access = storedPassword(ini, kFactory, "AccessPassword"))
    factory.AccessPassword = *access;
  code("MasterCode", factory.MasterCode, 4);
  code("InstallerCode", factory.InstallerCode, 4);
  if (std::optional<QString> value = ini.get(kFactory, "MakerWebAddress"))
    factory.MakerWebAddress = *value;
  return factory;
}

FactoryDefaults SettingsFile::loadFactoryDefaults() {
  IniText ini;
  return readIni(path_, ini) ? factoryDefaults(ini) : FactoryDefaults{};
}

ProgramSettings SettingsFile::load() {
  ProgramSettings settings;
  IniText ini;
  if (!readIni(path_, ini))
    return settings;

  settings.Factory = factoryDefaults(ini);
  const FactoryDefaults& factory = settings.Factory;
  // The factory password only when the settings hold none: a stored one that cannot be read
  // leaves the password empty (the login then waits for one the user gives) and says why.
  if (std::optional<QString> stored =
          storedPassword(ini, kGeneral, "Password", &settings.PasswordUnreadable)) {
    settings.PanelPassword = *stored;
  } else if (settings.PasswordUnreadable.isEmpty()) {
    settings.PanelPassword = factory.AccessPassword;
  } else {
    settings.PanelPassword.clear();
  }
  // Overwrites the field only when the key exists. A key present but empty does replace the
  // default, so "HangString=" loads as an empty text.
  auto text = [&](const char* section, const char* key, QString& field) {
    if (std::optional<QString> value = ini.get(section, key))
      field = *value;
  };
  text(kGeneral, "ModemModel", settings.ModemModel);
  text(kGeneral, "ModemDisabled", settings.ModemDisabled);
  text(kModemStrings, "InitString", settings.InitString);
  text(kModemStrings, "DialString", settings.DialString);
  text(kModemStrings, "EscapeString", settings.EscapeString);
  text(kModemStrings, "HangString", settings.HangString);
  text(kIpStrings, "ExternalRecieverIP", settings.ExternalRecieverIP);
  text(kIpStrings, "LocalReceiverIP", settings.LocalReceiverIP);
  text(kGeneral, "NoModemNotice", settings.NoModemNoticePort);

  SerialSettings& serial = settings.Serial;
  text(kSerial, "Port", serial.Port);
  if (auto value = ini.get(kSerial, "BaudRate"))
    serial.BaudRate = parseBaudRate(*value);
  // CustomBaudRate counts only when BaudRate parsed to 0, "Custom". With 31250 there, the rate
  // becomes 31250; "abc", "0", a negative number or one too large for an int leaves the default
  // 9600.
  if (serial.BaudRate == 0) {
    if (auto value = ini.get(kSerial, "CustomBaudRate")) {
      bool ok = false;
      const int rate = value->trimmed().toInt(&ok);
      if (ok && rate > 0)
        serial.CustomBaudRate = rate;
    }
  }
  if (auto value = ini.get(kSerial, "StopBits"))
    serial.StopBits = parseStopBits(*value);
  if (auto value = ini.get(kSerial, "DataBits"))
    serial.DataBits = parseDataBits(*value);
  if (auto value = ini.get(kSerial, "Parity"))
    serial.Parity = parseParity(*value);
  if (auto value = ini.get(kSerial, "FlowControl"))
    serial.FlowControl = parseFlowControl(*value);
  return settings;
}

// Factory and NoModemNoticePort are not written, so changing them in the struct does not reach the
// file.
SaveResult SettingsFile::save(const ProgramSettings& settings) {
  SaveResult result;
  // Checked before the file or key store is touched. It also stops a save while PanelPassword is
  // empty after a failed read, so the unreadable stored value is not overwritten until a password
  // is given.
  if (!isClearPassword(settings.PanelPassword)) {
    result.error = SaveError::InvalidPassword;
    result.reason = QStringLiteral("a senha deve ter seis dígitos");
    return result;
  }
  return rewrite([&](IniText& ini, SaveResult& failed) {
    // Runs inside the edit, after the existing file has been read and parsed, so a save that fails
    // on reading does not create a key. Returning false ends rewrite before anything is written.
    const ProtectResult protectedPassword = protector_.protect(settings.PanelPassword);
    if (!protectedPassword.ok()) {
      failed.error = SaveError::CannotProtect;
      failed.reason =
          QStringLiteral("não foi possível proteger a senha: %1").arg(protectedPassword.detail);
      return false;
    }

    ini.set(kGeneral, "Password", protectedPassword.value);
    ini.set(kGeneral, "ModemModel", settings.ModemModel);
    ini.set(kGeneral, "ModemDisabled", settings.ModemDisabled);
    ini.set(kModemStrings, "InitString", settings.InitString);
    // These three are constants, not the struct's fields: a different text loaded from the file is
    // replaced at the next save.
    ini.set(kModemStrings, "DialString", QStringLiteral("ATDT"));
    ini.set(kModemStrings, "EscapeString", QStringLiteral("+++"));
    ini.set(kModemStrings, "HangString", QStringLiteral("ATH"));
    ini.set(kIpStrings, "ExternalRecieverIP", settings.ExternalRecieverIP);
    ini.set(kIpStrings, "LocalReceiverIP", settings.LocalReceiverIP);

    const SerialSettings& serial = settings.Serial;
    ini.set(kSerial, "Port", serial.Port);
    const QString baud = baudRateText(serial.BaudRate);
    ini.set(kSerial, "BaudRate", baud);
    // A BaudRate of 0 writes CustomBaudRate; a rate without a spelling of its own writes itself.
    // For a listed rate the old CustomBaudRate key stays in the file, where load ignores it.
    if (baud == QLatin1String("Custom")) {
      const int rate = serial.BaudRate == 0 ? serial.CustomBaudRate : serial.BaudRate;
      ini.set(kSerial, "CustomBaudRate", QString::number(rate));
    }
    ini.set(kSerial, "StopBits", stopBitsText(serial.StopBits));
    ini.set(kSerial, "DataBits", dataBitsText(serial.DataBits));
    ini.set(kSerial, "Parity", parityText(serial.Parity));
    ini.set(kSerial, "FlowControl", flowControlText(serial.FlowControl));
    return true;
  });
}

// Needs no valid password, unlike save, so the notice can be remembered even when the stored
// password is unreadable.
SaveResult SettingsFile::rememberNoModemNotice(const QString& device) {
  return rewrite([&device](IniText& ini, SaveResult&) {
    ini.set(kGeneral, "NoModemNotice", device);
    return true;
  });
}

SaveResult SettingsFile::rewrite(const std::function<bool(IniText&, SaveResult&)>& edit) {
  SaveResult result;
  // Keep every other section and key: start from the file as it is.
  std::vector<std::uint8_t> bytes;
  const std::error_code readError =
      common::readWholeFile(path_.toStdString(), bytes, kMaxFileBytes);
  IniText ini;
  // Only an absent file may continue, as empty text that the edit fills. Going on after another
  // read error would replace the file with one holding just the edited keys.
  if (readError && !isAbsent(readError)) {
    result.error = SaveError::CannotRead;
    result.reason = QStringLiteral("não foi possível ler o arquivo existente (%1)")
                        .arg(detail::systemErrorText(readError));
    return result;
  }
  if (!ini.parse(bytes)) {
    result.error = SaveError::CannotRead;
    result.reason = QStringLiteral("não foi possível ler o arquivo existente");
    return result;
  }
  // The edit must set an error before returning false; otherwise this result would report success
  // with nothing written.
  if (!edit(ini, result)) {
    return result;
  }

  std::string out;
  // The whole text is built in memory first, so a failure here leaves the disk as it was.
  if (!ini.render(out)) {
    result.error = SaveError::CannotWrite;
    result.reason = QStringLiteral("memória insuficiente");
    return result;
  }
  const QString folder = QFileInfo(path_).absolutePath();
  // On a first save the folder may not exist yet, so it is made before the write. The call returns
  // an error code, which is true on failure.
  if (common::makePrivateFolder(folder.toStdString())) {
    result.error = SaveError::CannotWrite;
    result.reason = QStringLiteral("não foi possível criar a pasta %1").arg(folder);
    return result;
  }
  const std::error_code writeError = common::writeFileAtomically(
      path_.toStdString(),
      std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()),
      common::NewFileAccess::OwnerOnly);
  if (writeError) {
    result.error = SaveError::CannotWrite;
    result.reason = detail::systemErrorText(writeError);
    return result;
  }
  qCInfo(lcSettings).noquote() << "settings written to" << path_;
  return result;
}

}  // namespace zelvox::settings
