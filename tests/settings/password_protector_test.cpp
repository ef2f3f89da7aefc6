#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QUuid>
#include <QtGlobal>
#include <vector>

#include "settings/password_protector.h"
#include "settings/settings_file.h"
#include "settings_fixture.h"

namespace zelvox::settings {
namespace {

using testing::SettingsFolder;

class PasswordProtectorTest : public SettingsFolder {
 protected:
  PasswordProtectorOptions fileOptions() const {
    PasswordProtectorOptions options = keyFileOnly();
    options.keyFilePath = keyPath();
    return options;
  }
};

// Collects every log message while alive.
class LogCapture {
 public:
  LogCapture() {
    current() = this;
    previous_ = qInstallMessageHandler(&LogCapture::handle);
  }
  ~LogCapture() {
    qInstallMessageHandler(previous_);
    current() = nullptr;
  }
  const QStringList& messages() const { return messages_; }

 private:
  static LogCapture*& current() {
    static LogCapture* capture = nullptr;
    return capture;
  }
  static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (current())
      current()->messages_.append(message);
  }
  QtMessageHandler previous_ = nullptr;
  QStringList messages_;
};

TEST_F(PasswordProtectorTest, KeyFileIsPrivateAndServesTheNextRun) {
  QString stored;
  {
    PasswordProtector protector(fileOptions());
    const ProtectResult first = protector.protect(QStringLiteral("246810"));
    ASSERT_TRUE(first.ok()) << first.detail.toStdString();
    const ProtectResult second = protector.protect(QStringLiteral("246810"));
    ASSERT_TRUE(second.ok());
    EXPECT_NE(first.value, second.value);  // a fresh nonce each time
    EXPECT_FALSE(first.value.contains(QStringLiteral("246810")));
    EXPECT_FALSE(isClearPassword(first.value));
    EXPECT_EQ(protector.storeInUse(), KeyStoreKind::KeyFile);
    stored = first.value;
  }
  struct stat st {};
  ASSERT_EQ(::stat(keyPath().toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  PasswordProtector nextRun(fileOptions());
  EXPECT_EQ(nextRun.unprotect(stored), QStringLiteral("246810"));
  EXPECT_EQ(nextRun.storeInUse(), KeyStoreKind::KeyFile);
}

TEST_F(PasswordProtectorTest, ValuesThatCannotBeDecrypted) {
  PasswordProtector protector(fileOptions());
  const ProtectResult good = protector.protect(QStringLiteral("135246"));
  ASSERT_TRUE(good.ok());
  QString tampered = good.value;
  const qsizetype mid = tampered.size() / 2;
  tampered[mid] = tampered[mid] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  const QString cases[] = {
      tampered,
      good.value.left(good.value.size() - 4),
      good.value.mid(3),  // without its marker
      QStringLiteral("v1:") + QString(600, QLatin1Char('A')),
      QStringLiteral("135246"),
  };
  for (const QString& value : cases) {
    SCOPED_TRACE(value.toStdString());
    EXPECT_EQ(protector.unprotect(value), std::nullopt);
  }
}

TEST_F(PasswordProtectorTest, MissingOrBrokenKeyFile) {
  QString stored;
  {
    PasswordProtector protector(fileOptions());
    stored = protector.protect(QStringLiteral("192837")).value;
  }
  ASSERT_FALSE(stored.isEmpty());

  // Without its key the value is lost, and reading creates no key.
  ASSERT_TRUE(QFile::remove(keyPath()));
  {
    PasswordProtector protector(fileOptions());
    EXPECT_EQ(protector.unprotect(stored), std::nullopt);
    EXPECT_FALSE(QFile::exists(keyPath()));
    EXPECT_EQ(protector.storeInUse(), KeyStoreKind::None);
  }

  // A key file that holds no key is replaced when a password is next protected.
  writeBytes(keyPath(), "not a key\n");
  {
    PasswordProtector protector(fileOptions());
    EXPECT_EQ(protector.unprotect(stored), std::nullopt);
    const ProtectResult fresh = protector.protect(QStringLiteral("192837"));
    ASSERT_TRUE(fresh.ok()) << fresh.detail.toStdString();
    PasswordProtector nextRun(fileOptions());
    EXPECT_EQ(nextRun.unprotect(fresh.value), QStringLiteral("192837"));
  }

  // A key file that cannot be read is never overwritten.
  ASSERT_TRUE(QFile::remove(keyPath()));
  ASSERT_TRUE(QDir().mkpath(keyPath()));
  {
    PasswordProtector protector(fileOptions());
    const ProtectResult failed = protector.protect(QStringLiteral("192837"));
    EXPECT_EQ(failed.error, ProtectError::KeyStoreFailed);
    EXPECT_TRUE(failed.detail.contains(keyPath())) << failed.detail.toStdString();
    EXPECT_TRUE(QFileInfo(keyPath()).isDir());
  }
}

// Without a session bus the keychain fails at once: the automatic choice falls
// back to the key file, the keychain-only choice reports that nothing was stored.
TEST_F(PasswordProtectorTest, WithoutAKeychainTheKeyFileIsUsed) {
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zelvox-test-bus");
  PasswordProtectorOptions automatic = fileOptions();
  automatic.store = KeyStoreChoice::Automatic;
  automatic.keychainKey = QUuid::createUuid().toString();
  {
    PasswordProtectorOptions keychainOnly = automatic;
    keychainOnly.store = KeyStoreChoice::SystemKeychain;
    PasswordProtector protector(keychainOnly);
    const ProtectResult failed = protector.protect(QStringLiteral("314159"));
    EXPECT_EQ(failed.error, ProtectError::KeyStoreFailed);
    EXPECT_FALSE(failed.detail.isEmpty());
    EXPECT_FALSE(QFile::exists(keyPath()));
  }
  LogCapture log;
  PasswordProtector protector(automatic);
  const ProtectResult r = protector.protect(QStringLiteral("314159"));
  ASSERT_TRUE(r.ok()) << r.detail.toStdString();
  EXPECT_EQ(protector.storeInUse(), KeyStoreKind::KeyFile);
  EXPECT_TRUE(QFile::exists(keyPath()));
  EXPECT_EQ(protector.unprotect(r.value), QStringLiteral("314159"));
  EXPECT_EQ(protector.unprotect(protector.protect(QStringLiteral("271828")).value),
            QStringLiteral("271828"));
  EXPECT_EQ(log.messages().filter(QStringLiteral("password key kept")).size(), 1)
      << log.messages().join('\n').toStdString();
}

TEST_F(PasswordProtectorTest, PasswordAndKeyNeverReachTheLog) {
  LogCapture log;
  ProgramSettings s;
  s.PanelPassword = QStringLiteral("864209");
  SettingsFile file = makeFile();
  ASSERT_TRUE(file.save(s).ok());
  writeIni(readBytes(iniPath()).replace("Password=", "Password=x"));  // now undecryptable
  EXPECT_EQ(makeFile().load().PanelPassword, QStringLiteral("502413"));
  const QString key = QString::fromLatin1(readBytes(keyPath()).trimmed());
  ASSERT_FALSE(key.isEmpty());
  ASSERT_FALSE(log.messages().isEmpty());
  for (const QString& message : log.messages()) {
    EXPECT_FALSE(message.contains(QStringLiteral("864209"))) << message.toStdString();
    EXPECT_FALSE(message.contains(key)) << message.toStdString();
  }
}

// Run by the settings.secret_service test under a private D-Bus session with a
// headless keyring; skipped anywhere else so no developer keyring is touched.
class SecretService : public SettingsFolder {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("ZELVOX_TEST_SECRET_SERVICE"))
      GTEST_SKIP() << "needs the private keyring session of the settings.secret_service test";
  }
};

TEST_F(SecretService, KeyRoundTripsThroughTheKeychain) {
  PasswordProtectorOptions options;
  options.store = KeyStoreChoice::SystemKeychain;
  options.keychainKey = QUuid::createUuid().toString();
  QString stored;
  {
    PasswordProtector protector(options);
    const ProtectResult r = protector.protect(QStringLiteral("777111"));
    if (r.error == ProtectError::KeyStoreFailed)
      GTEST_SKIP() << "the headless keyring did not start here: " << r.detail.toStdString();
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(protector.storeInUse(), KeyStoreKind::SystemKeychain);
    stored = r.value;
  }
  PasswordProtector nextRun(options);
  EXPECT_EQ(nextRun.unprotect(stored), QStringLiteral("777111"));
  EXPECT_EQ(nextRun.storeInUse(), KeyStoreKind::SystemKeychain);

  // The automatic choice prefers the running keychain and writes no key file.
  PasswordProtectorOptions automatic = options;
  automatic.store = KeyStoreChoice::Automatic;
  automatic.keyFilePath = keyPath();
  PasswordProtector chosen(automatic);
  EXPECT_EQ(chosen.unprotect(stored), QStringLiteral("777111"));
  EXPECT_EQ(chosen.storeInUse(), KeyStoreKind::SystemKeychain);
  EXPECT_FALSE(QFile::exists(keyPath()));
}

}  // namespace
}  // namespace zelvox::settings
