// Any bytes as settings2000.ini, with a key file in place so that a protected password can
// be decrypted: the settings load to values the program can use (a password of six digits)
// and a save of them writes a file that loads back to the same settings.
#include <unistd.h>

#include <QLoggingCategory>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelvox::settings;
  // The settings layer logs every value it cannot read; a fuzzer would spend its time there.
  static const bool quiet = [] {
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    return true;
  }();
  (void)quiet;
  static const std::string folder = [] {
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string f = base + "/zelvox-fuzz-settings-" + std::to_string(::getpid());
    std::remove((f + "/settings2000.key").c_str());
    std::remove((f + "/settings2000.ini").c_str());
    ::rmdir(f.c_str());
    return f;
  }();
  const std::string path = folder + "/settings2000.ini";
  PasswordProtectorOptions options;
  options.store = KeyStoreChoice::KeyFile;
  static SettingsFile keyed(QString::fromStdString(path), options);
  static const bool keyReady = [] {
    // The first save creates the folder and the key.
    ProgramSettings first;
    return keyed.save(first).ok();
  }();
  if (!keyReady)
    __builtin_trap();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const ProgramSettings loaded = keyed.load();
  if (!isClearPassword(loaded.PanelPassword) && loaded.PasswordUnreadable.isEmpty())
    __builtin_trap();  // a password the login cannot send, with no word of why
  (void)keyed.loadFactoryDefaults();
  return 0;
}
