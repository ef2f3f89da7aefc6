/*
 * Checks that a protected password can be read back only with its key, and that the key is kept
 * privately in a file or in the system keychain. A test protects a password, changes the key, its
 * permissions or the session bus, and then reads with a new PasswordProtector that stands for the
 * next program run. Others go through SettingsFile, where a failure appears as an empty password
 * with a reason beside it. A store that fails must give an error, not lose or replace an existing
 * key without a word.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <unistd.h>
#include <QUuid>
#include <QtGlobal>
#include <vector>

#include "settings/password_protector.h"
#include "settings/settings_file.h"
#include "settings_fixture.h"
#include "support/log_capture.h"

namespace zelvox::settings {
namespace {

using test::LogCapture;
using testing::SettingsFolder;

class PasswordProtectorTest : public SettingsFolder {
 protected:
  // Returns a fresh copy on each call, so a test can change the store or the keychain entry
  // without touching another protector's options.
  PasswordProtectorOptions fileOptions() const {
    PasswordProtectorOptions options = keyFileOnly();
    options.keyFilePath = keyPath();
    return options;
  }
};

TEST_F(PasswordProtectorTest, KeyFileIsPrivateAndServesTheNextRun) {
  QString stored;
  {
    // The inner scope destroys this protector, so the later one has to get the key from disk and
    // not from memory.
    PasswordProtector protector(fileOptions());
    const ProtectResult first = protector.protect(QStringLiteral("246810"));
    ASSERT_TRUE(first.ok()) << first.detail.toStdString();
    const ProtectResult second = protector.protect(QStringLiteral("246810"));
    ASSERT_TRUE(second.ok());
    // Equal passwords must not give equal stored values, or the settings file would show when a
    // password was kept or used again.
    EXPECT_NE(first.value, second.value);  // a fresh nonce each time
    EXPECT_FALSE(first.value.contains(QStringLiteral("246810")));
    EXPECT_FALSE(isClearPassword(first.value));
    EXPECT_EQ(protector.storeInUse(), KeyStoreKind::KeyFile);
    stored = first.value;
  }
  struct stat st {};
  ASSERT_EQ(::stat(keyPath().toLocal8Bit().constData(), &st), 0);
  // The mask drops the file type bits that stat also returns, leaving just the permissions.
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
  // Picks whichever of the two letters differs from the present one, so the value is changed for
  // certain and still holds a plain letter there.
  tampered[mid] = tampered[mid] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  // Covers a changed value, a cut one, one without the marker, one with the marker but no real
  // content, and a clear password. Each must give nullopt, so a clear password is not simply
  // handed back either.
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
    // Reading must not create a key: a new one could not open the old value and would only hide
    // that the key is lost.
    EXPECT_EQ(protector.unprotect(stored), std::nullopt);
    EXPECT_FALSE(QFile::exists(keyPath()));
    EXPECT_EQ(protector.storeInUse(), KeyStoreKind::None);
  }

  // A key file that holds no key is replaced when a password is next protected.
  writeBytes(keyPath(), "not a key\n");
  // The file is made private so that it is turned down for its content and not for its
  // permissions.
  ASSERT_TRUE(QFile::setPermissions(keyPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  {
    PasswordProtector protector(fileOptions());
    EXPECT_EQ(protector.unprotect(stored), std::nullopt);
    // The same protector that just failed to read makes the new key here. The next run then proves
    // that the key was written to disk and not only held in memory.
    const ProtectResult fresh = protector.protect(QStringLiteral("192837"));
    ASSERT_TRUE(fresh.ok()) << fresh.detail.toStdString();
    PasswordProtector nextRun(fileOptions());
    EXPECT_EQ(nextRun.unprotect(fresh.value), QStringLiteral("192837"));
  }

  // A key file that cannot be read is never overwritten.
  ASSERT_TRUE(QFile::remove(keyPath()));
  // A folder in the key's place exists but cannot be read as a file. Unlike removed permissions,
  // this also holds when the tests run as root.
  ASSERT_TRUE(QDir().mkpath(keyPath()));
  {
    PasswordProtector protector(fileOptions());
    const ProtectResult failed = protector.protect(QStringLiteral("192837"));
    EXPECT_EQ(failed.error, ProtectError::KeyStoreFailed);
    EXPECT_TRUE(failed.detail.contains(keyPath())) << failed.detail.toStdString();
    EXPECT_TRUE(QFileInfo(keyPath()).isDir());
  }
}

TEST_F(PasswordProtectorTest, AKeyFileOthersCouldReadOrReplaceIsRefusedAndNeverOverwritten) {
  ProgramSettings s;
  s.PanelPassword = QStringLiteral("864209");
  ASSERT_TRUE(makeFile().save(s).ok());
  // The original key bytes are kept to rebuild the file for each case and to show at the end that
  // saving left them alone.
  const QByteArray key = readBytes(keyPath());
  const QString elsewhere = filePath(QStringLiteral("elsewhere.key"));
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QString why;
  };
  const Case cases[] = {
      {"readable by others",
       [&] { ASSERT_EQ(::chmod(keyPath().toLocal8Bit().constData(), 0644), 0); },
       QStringLiteral("pode ser lido por outros usuários (permissões 644)")},
      {"readable by the group",
       [&] { ASSERT_EQ(::chmod(keyPath().toLocal8Bit().constData(), 0640), 0); },
       QStringLiteral("permissões 640")},
      {"a symbolic link to a private file",
       [&] {
         // The link's target holds the right key and is private, so only the link itself can be
         // the reason for the refusal.
         writeBytes(elsewhere, key);
         ASSERT_EQ(::chmod(elsewhere.toLocal8Bit().constData(), 0600), 0);
         ASSERT_TRUE(QFile::remove(keyPath()));
         ASSERT_TRUE(QFile::link(elsewhere, keyPath()));
       },
       QStringLiteral("é uma ligação simbólica")},
      {"another user's file",
       [&] {
         if (::geteuid() != 0)
           GTEST_SKIP() << "only root can give a file away";
         ASSERT_EQ(::chown(keyPath().toLocal8Bit().constData(), 65534, 65534), 0);
       },
       QStringLiteral("pertence a outro usuário")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the key path first deletes a link left by an earlier case. Otherwise the next write
    // would go through it into the other file. The results are not checked, since either file may
    // be absent.
    QFile::remove(keyPath());
    QFile::remove(elsewhere);
    writeBytes(keyPath(), key);
    ASSERT_EQ(::chmod(keyPath().toLocal8Bit().constData(), 0600), 0);
    c.arrange();
    const ProgramSettings loaded = makeFile().load();
    EXPECT_EQ(loaded.PanelPassword, QString());
    // The reason has to name the actual cause, for example the mode 644 or 640 that was found, and
    // the failed save below has to give the same one.
    EXPECT_TRUE(loaded.PasswordUnreadable.contains(c.why)) << loaded.PasswordUnreadable.toStdString();
    // Saving a password does not replace the refused file with a key of its own.
    const SaveResult saved = makeFile().save(s);
    EXPECT_EQ(saved.error, SaveError::CannotProtect);
    EXPECT_TRUE(saved.reason.contains(c.why)) << saved.reason.toStdString();
    // The refused key may still be the only one that opens stored passwords, so its bytes must be
    // unchanged after the failed save.
    EXPECT_EQ(readBytes(keyPath()), key);
  }
}

TEST_F(PasswordProtectorTest, TheFolderAndTheFilesArePrivateWhateverTheUmask) {
  // With a umask of 0 the system takes no permission bits away, so the modes found are those the
  // code asked for. The old mask is put back before the first assertion, which could leave the
  // test early.
  const mode_t before = ::umask(0);
  const QString folder = filePath(QStringLiteral("new/zelvox"));
  SettingsFile file(QDir(folder).filePath(QStringLiteral("settings2000.ini")), keyFileOnly());
  ProgramSettings s;
  s.PanelPassword = QStringLiteral("864209");
  const SaveResult saved = file.save(s);
  ::umask(before);
  ASSERT_TRUE(saved.ok()) << saved.reason.toStdString();
  struct Case {
    QString path;
    mode_t mode;
  };
  // Both missing folder levels must be created private, not just the inner one. The key is
  // expected beside the settings file under the same base name, as this test sets no key path.
  for (const Case& c : {Case{filePath(QStringLiteral("new")), 0700}, Case{folder, 0700},
                        Case{file.path(), 0600},
                        Case{QDir(folder).filePath(QStringLiteral("settings2000.key")), 0600}}) {
    SCOPED_TRACE(c.path.toStdString());
    struct stat st {};
    ASSERT_EQ(::stat(c.path.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode);
  }
}

TEST_F(PasswordProtectorTest, AKeychainThatCannotBeReachedIsNamedAsTheReason) {
  // As under cron: no session bus, the key kept in the keychain. The stored password is not
  // replaced by the factory one.
  PasswordProtectorOptions keychainOnly;
  keychainOnly.store = KeyStoreChoice::SystemKeychain;
  // A random entry name keeps the test from meeting a key that is already in someone's keychain.
  keychainOnly.keychainKey = QUuid::createUuid().toString();
  keychainOnly.keychainTimeout = std::chrono::milliseconds(2000);
  // qgetenv gives a null array for an unset variable and an empty one for a variable set to
  // nothing. The isNull() test below relies on this to restore either state exactly.
  const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  // The value carries the marker of a protected password, so the load has to ask for the key. What
  // follows the marker does not matter, because the key cannot be fetched.
  writeIni("[General]\nPassword=v1:" + QByteArray(60, 'A') + "\n");
  const ProgramSettings loaded = SettingsFile(iniPath(), keychainOnly).load();
  if (bus.isNull())
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  else
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
  EXPECT_EQ(loaded.PanelPassword, QString());
  EXPECT_TRUE(loaded.PasswordUnreadable.contains(QStringLiteral("chaveiro do sistema")))
      << loaded.PasswordUnreadable.toStdString();
  // Only the start is compared, as the rest depends on the reason the keychain gave.
  EXPECT_TRUE(storedPasswordUnreadableText(loaded.PasswordUnreadable, QStringLiteral("Faça X."))
                  .startsWith(QStringLiteral("A senha guardada não pôde ser lida: ")));
}

// Without a session bus the keychain fails at once: the automatic choice falls
// back to the key file, the keychain-only choice reports that nothing was stored.
TEST_F(PasswordProtectorTest, WithoutAKeychainTheKeyFileIsUsed) {
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zelvox-test-bus");
  PasswordProtectorOptions automatic = fileOptions();
  automatic.store = KeyStoreChoice::Automatic;
  automatic.keychainKey = QUuid::createUuid().toString();
  {
    // A key file path is set here too, so the check that no file appears shows that a
    // keychain-only choice does not fall back to it.
    PasswordProtectorOptions keychainOnly = automatic;
    keychainOnly.store = KeyStoreChoice::SystemKeychain;
    PasswordProtector protector(keychainOnly);
    const ProtectResult failed = protector.protect(QStringLiteral("314159"));
    EXPECT_EQ(failed.error, ProtectError::KeyStoreFailed);
    EXPECT_FALSE(failed.detail.isEmpty());
    EXPECT_FALSE(QFile::exists(keyPath()));
  }
  // Capturing starts after the keychain-only attempt, so the count below concerns the automatic
  // protector alone.
  LogCapture log;
  PasswordProtector protector(automatic);
  const ProtectResult r = protector.protect(QStringLiteral("314159"));
  ASSERT_TRUE(r.ok()) << r.detail.toStdString();
  EXPECT_EQ(protector.storeInUse(), KeyStoreKind::KeyFile);
  EXPECT_TRUE(QFile::exists(keyPath()));
  EXPECT_EQ(protector.unprotect(r.value), QStringLiteral("314159"));
  EXPECT_EQ(protector.unprotect(protector.protect(QStringLiteral("271828")).value),
            QStringLiteral("271828"));
  // Two passwords are protected and two are read back, but the place of the key is reported once
  // and not on each use.
  EXPECT_EQ(log.messages().filter(QStringLiteral("password key kept")).size(), 1)
      << log.messages().join('\n').toStdString();
}

TEST_F(PasswordProtectorTest, PasswordAndKeyNeverReachTheLog) {
  LogCapture log;
  ProgramSettings s;
  s.PanelPassword = QStringLiteral("864209");
  SettingsFile file = makeFile();
  ASSERT_TRUE(file.save(s).ok());
  // The extra letter in front of the value spoils its marker. Loading then takes the failure path,
  // whose messages must not give anything away either.
  writeIni(readBytes(iniPath()).replace("Password=", "Password=x"));  // now undecryptable
  EXPECT_EQ(makeFile().load().PanelPassword, QString());
  const QString key = QString::fromLatin1(readBytes(keyPath()).trimmed());
  // Every string contains the empty string, so an empty key would make the check below fail for
  // the wrong reason.
  ASSERT_FALSE(key.isEmpty());
  // With no messages at all the loop would pass without having checked anything.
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
    // An unset variable and an empty one both skip, and a skip in SetUp keeps the test body from
    // running.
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
    // A keyring that did not start counts as a skip, so this must come before the assertion that
    // would report it as a failure.
    if (r.error == ProtectError::KeyStoreFailed)
      GTEST_SKIP() << "the headless keyring did not start here: " << r.detail.toStdString();
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(protector.storeInUse(), KeyStoreKind::SystemKeychain);
    stored = r.value;
  }
  // Only the options are shared with the first protector, so the key must come from the keychain
  // entry they name.
  PasswordProtector nextRun(options);
  EXPECT_EQ(nextRun.unprotect(stored), QStringLiteral("777111"));
  EXPECT_EQ(nextRun.storeInUse(), KeyStoreKind::SystemKeychain);

  // The automatic choice prefers the running keychain and writes no key file.
  PasswordProtectorOptions automatic = options;
  automatic.store = KeyStoreChoice::Automatic;
  // The key file is offered as a real alternative; otherwise its absence at the end would prove
  // nothing about the preference.
  automatic.keyFilePath = keyPath();
  PasswordProtector chosen(automatic);
  EXPECT_EQ(chosen.unprotect(stored), QStringLiteral("777111"));
  EXPECT_EQ(chosen.storeInUse(), KeyStoreKind::SystemKeychain);
  EXPECT_FALSE(QFile::exists(keyPath()));
}

}  // namespace
}  // namespace zelvox::settings
