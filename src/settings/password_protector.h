#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

namespace zelvox::settings {

// Where the key that encrypts the stored password is kept.
enum class KeyStoreChoice {
  Automatic,       // the user's keychain (Secret Service / KWallet); the key file when none runs
  SystemKeychain,  // the keychain only
  KeyFile,         // the key file only (mode 0600, in the user's configuration folder)
};

enum class KeyStoreKind { None, SystemKeychain, KeyFile };

struct PasswordProtectorOptions {
  QString keyFilePath;  // empty: no key file (a SettingsFile fills in its own folder)
  KeyStoreChoice store = KeyStoreChoice::Automatic;
  // Longest wait for one keychain request; a keychain that does not answer in
  // time counts as not running.
  std::chrono::milliseconds keychainTimeout{10000};
  QString keychainService = QStringLiteral("zelvox");
  QString keychainKey = QStringLiteral("settings2000-password-key");
};

enum class ProtectError {
  None,
  CryptoUnavailable,  // the encryption library could not start
  KeyStoreRefused,    // the keychain denied access
  KeyStoreFailed,     // no key could be stored anywhere
};

struct ProtectResult {
  QString value;  // the protected form, text that fits an INI value
  ProtectError error = ProtectError::None;
  QString detail;  // what went wrong, in Portuguese, for the user's message

  bool ok() const { return error == ProtectError::None; }
};

// Encrypts the stored access password (authenticated encryption) under a key
// kept in the user's protected store. The key is read once and kept for the
// life of the object; the store in use is logged once (category zelvox.settings).
// Keychain requests run in a local event loop, so a QCoreApplication must exist
// when the keychain is used.
class PasswordProtector {
 public:
  explicit PasswordProtector(PasswordProtectorOptions options);
  ~PasswordProtector();
  PasswordProtector(const PasswordProtector&) = delete;
  PasswordProtector& operator=(const PasswordProtector&) = delete;

  // Protects a password; creates the key on first use.
  ProtectResult protect(const QString& password);

  // The clear password of a protected value, or nothing when the value is not
  // one this program wrote or the key is not available; then `why` (when given)
  // says which, in Portuguese, for the user's message.
  std::optional<QString> unprotect(const QString& stored, QString* why = nullptr);

  // The store the key was found in or written to; None until then.
  KeyStoreKind storeInUse() const { return inUse_; }

  const PasswordProtectorOptions& options() const { return options_; }

 private:
  // Unsafe: a key file that others could have read or replaced (a symbolic link, another
  // user's file, a file readable by group or others); it is neither used nor overwritten.
  enum class Lookup { Found, NotFound, Invalid, Unavailable, Refused, Unsafe };

  // Without create, a failure's detail says why no key could be had.
  bool ensureKey(bool create, ProtectResult* failure);
  Lookup readKeychain(QByteArray& key, QString& why);
  Lookup writeKeychain(const QByteArray& key, QString& why);
  Lookup readKeyFile(QByteArray& key, QString& why);
  Lookup createKeyFile(QByteArray& key, QString& why);
  void adopt(const QByteArray& key, KeyStoreKind kind, const QString& note);

  PasswordProtectorOptions options_;
  bool cryptoReady_ = false;
  std::optional<QString> keychainDown_;  // why the keychain failed once; not asked again
  QByteArray key_;
  KeyStoreKind inUse_ = KeyStoreKind::None;
};

// True for a value of exactly six decimal digits: a password stored in clear
// by an older install, taken as it stands.
bool isClearPassword(const QString& value);

}  // namespace zelvox::settings
