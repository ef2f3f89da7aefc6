#pragma once

// A temporary configuration folder with a settings file whose password key lives
// in a key file there, so no test touches the developer's own keychain.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "settings/settings_file.h"

namespace zelvox::settings::testing {

class SettingsFolder : public ::testing::Test {
 public:
  QString filePath(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  QString iniPath() const { return filePath(QStringLiteral("settings2000.ini")); }
  QString keyPath() const { return filePath(QStringLiteral("settings2000.key")); }

  static PasswordProtectorOptions keyFileOnly() {
    PasswordProtectorOptions options;
    options.store = KeyStoreChoice::KeyFile;
    return options;
  }

  SettingsFile makeFile() const { return SettingsFile(iniPath(), keyFileOnly()); }

  void writeIni(const QByteArray& bytes) const { writeBytes(iniPath(), bytes); }

  static void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }

  static QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return {};
    return file.readAll();
  }

  QTemporaryDir dir_;
};

}  // namespace zelvox::settings::testing
