/*
 * Checks how SettingsFile turns an ini file into ProgramSettings and back. Tests put raw bytes on
 * disk with writeIni, load them through makeFile() and compare the result. Tests that save may
 * also read the bytes back, because a value can load correctly while the file holds duplicate
 * keys, a clear password or the wrong encoding. A load that checks a save goes through a new
 * SettingsFile, so the two steps share only what is on disk. Tests built on a case table reuse one
 * folder, so each case must replace what the one before it left.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "settings/settings_file.h"
#include "settings_fixture.h"

namespace zelvox::settings {
namespace {

using testing::SettingsFolder;

// Adds nothing to the shared fixture except the suite's name. The helpers have to be public there:
// the prepare lambdas below reach them through a SettingsFileTest&, which protected access would
// not allow from a test body's derived class.
class SettingsFileTest : public SettingsFolder {};

// Whatever is wrong with the file, loading gives the defaults and carries on.
TEST_F(SettingsFileTest, BadFilesGiveTheDefaults) {
  struct Case {
    const char* name;
    // Gets the fixture as an argument, so the lambdas need no captures. It runs on a freshly
    // emptied folder.
    std::function<void(SettingsFileTest&)> prepare;
  };
  const Case cases[] = {
      {"no file", [](SettingsFileTest&) {}},
      {"empty file", [](SettingsFileTest& t) { t.writeIni(""); }},
      {"garbage bytes",
       [](SettingsFileTest& t) {
         // The multiplier is odd, so 256 steps in a row give each byte value once, and 4096 steps
         // give each 16 times: 0x00, 0xEF, 0xDE and so on. Zero bytes, line breaks and brackets
         // are thus all in the junk, and it is the same on each run.
         QByteArray junk;
         for (int i = 0; i < 4096; ++i)
           junk.append(static_cast<char>((i * 7919) & 0xFF));
         t.writeIni(junk);
       }},
      {"only brackets and equals",
       [](SettingsFileTest& t) { t.writeIni("[[[\n===\n]\n[General\nPassword\n"); }},
      {"unreadable (a folder in its place)",
       [](SettingsFileTest& t) { ASSERT_TRUE(QDir().mkpath(t.iniPath())); }},
      {"other sections only",
       [](SettingsFileTest& t) { t.writeIni("[Other]\nPassword=123456\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the "no file" state could not be relied on, and the folder that the
    // "unreadable" case leaves at the ini path would block the writeIni of the case after it. The
    // removal takes the folder itself too, so it has to be made again.
    QDir(dir_.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir_.path()));
    // A failing ASSERT inside prepare leaves only that lambda; the load below still runs.
    c.prepare(*this);
    const ProgramSettings loaded = makeFile().load();
    EXPECT_EQ(loaded, ProgramSettings{});
    // Comparing with ProgramSettings{} cannot notice a changed default, since both sides would
    // change together. These literals pin the shipped values.
    EXPECT_EQ(loaded.PanelPassword, QStringLiteral("502413"));
    EXPECT_EQ(loaded.ModemDisabled, QStringLiteral("0"));
    EXPECT_EQ(loaded.InitString, QStringLiteral("ATQ0V1E0"));
    EXPECT_EQ(loaded.LocalReceiverIP, QStringLiteral("1"));
    EXPECT_EQ(loaded.ExternalRecieverIP, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(loaded.Serial.Port, QStringLiteral("COM1"));
    EXPECT_EQ(loaded.Factory.MasterCode, QStringLiteral("8306"));
    EXPECT_EQ(loaded.Factory.InstallerCode, QStringLiteral("8462"));
  }
}

TEST_F(SettingsFileTest, SectionsAndKeysIgnoreCaseAndTheFirstOfRepeatedKeysCounts) {
  writeIni(
      "; written by hand\r\n"
      "[general]\r\n"
      "PASSWORD=135790\r\n"
      "modemmodel=3\r\n"
      "ModemDisabled = 1 \r\n"
      "[MODEM STRINGS]\r\n"
      "initstring=ATZ&F\r\n"
      "InitString=ATsecond\r\n"
      "dialSTRING=ATDP\r\n"
      "[ip strings]\r\n"
      "externalrecieverip=10.0.0.7\r\n"
      "LOCALRECEIVERIP=0\r\n");
  const ProgramSettings s = makeFile().load();
  EXPECT_EQ(s.PanelPassword, QStringLiteral("135790"));
  EXPECT_EQ(s.ModemModel, QStringLiteral("3"));
  // The file has "ModemDisabled = 1 ": the spaces around the equals sign and at the line's end are
  // dropped.
  EXPECT_EQ(s.ModemDisabled, QStringLiteral("1"));
  EXPECT_FALSE(s.modemEnabled());
  EXPECT_EQ(s.InitString, QStringLiteral("ATZ&F"));
  EXPECT_EQ(s.DialString, QStringLiteral("ATDP"));
  // Neither this key nor HangString is in the file, though their section is. Defaults are filled
  // in key by key, not only when a whole section is missing.
  EXPECT_EQ(s.EscapeString, QStringLiteral("+++"));
  EXPECT_EQ(s.HangString, QStringLiteral("ATH"));
  EXPECT_EQ(s.ExternalRecieverIP, QStringLiteral("10.0.0.7"));
  EXPECT_FALSE(s.receiverIsLocal());
}

// Saving updates a key where it stands, whatever its case, and leaves one copy.
TEST_F(SettingsFileTest, SaveUpdatesKeysInPlaceWhateverTheirCase) {
  writeIni(
      "[general]\npassword=111111\nPassword=222222\n"
      "[modem strings]\nINITSTRING=old\n"
      "[serial]\nport=COM2\n");
  ProgramSettings s;
  s.InitString = QStringLiteral("ATnew");
  ASSERT_TRUE(makeFile().save(s).ok());
  const QString text = QString::fromLatin1(readBytes(iniPath()));
  EXPECT_EQ(text.count(QStringLiteral("[general]"), Qt::CaseInsensitive), 1) << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("[modem strings]"), Qt::CaseInsensitive), 1);
  EXPECT_EQ(text.count(QStringLiteral("[serial]"), Qt::CaseInsensitive), 1);
  // The search finds the text anywhere, so the two password lines of different case must have
  // become one, and a longer key ending in "password=" would count as well.
  EXPECT_EQ(text.count(QStringLiteral("password="), Qt::CaseInsensitive), 1);
  EXPECT_EQ(text.count(QStringLiteral("initstring="), Qt::CaseInsensitive), 1);
  EXPECT_EQ(text.count(QStringLiteral("port="), Qt::CaseInsensitive), 1);
  const ProgramSettings loaded = makeFile().load();
  // save writes the whole object rather than only what the caller changed: 111111 and COM2 give
  // way to the defaults that s still held.
  EXPECT_EQ(loaded.PanelPassword, QStringLiteral("502413"));
  EXPECT_EQ(loaded.InitString, QStringLiteral("ATnew"));
  EXPECT_EQ(loaded.Serial.Port, QStringLiteral("COM1"));
}

// The "no modem on that port" notice is remembered by itself: the rest of the file stays, and
// the dialog's OK keeps it.
TEST_F(SettingsFileTest, TheNoModemNoticeIsRememberedAlone) {
  writeIni("[General]\nModemDisabled=0\nOther=1\n[Serial]\nPort=COM3\n");
  ASSERT_TRUE(makeFile().rememberNoModemNotice(QStringLiteral("/dev/ttyS2")).ok());
  ProgramSettings loaded = makeFile().load();
  EXPECT_EQ(loaded.NoModemNoticePort, QStringLiteral("/dev/ttyS2"));
  EXPECT_EQ(loaded.Serial.Port, QStringLiteral("COM3"));
  // The notice is kept because the object being saved was loaded after it was stored and so
  // carries it.
  ASSERT_TRUE(makeFile().save(loaded).ok());
  EXPECT_EQ(makeFile().load().NoModemNoticePort, QStringLiteral("/dev/ttyS2"));
  EXPECT_TRUE(QString::fromLatin1(readBytes(iniPath())).contains(QStringLiteral("Other=1")));
}

// Any text other than "0" disables the modem; any text other than "0" puts
// the receiver on this computer; an empty value stays empty, as Windows reads it.
TEST_F(SettingsFileTest, FlagTextsAreKeptAsWritten) {
  struct Case {
    const char* value;
    bool modemEnabled;
    bool receiverLocal;
  };
  // One text goes into both flags, which read it in opposite senses: "0" means modem on and
  // receiver elsewhere. "00" shows that the comparison is by text, not by number. The empty value
  // differs from a missing key, which would give ModemDisabled its default "0" and leave the modem
  // enabled.
  const Case cases[] = {{"0", true, false},
                        {"1", false, true},
                        {"", false, true},
                        {"00", false, true},
                        {"yes", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    writeIni(QByteArray("[General]\nModemDisabled=") + c.value +
             "\n[IP Strings]\nLocalReceiverIP=" + c.value + "\n");
    const ProgramSettings s = makeFile().load();
    EXPECT_EQ(s.ModemDisabled, QString::fromLatin1(c.value));
    EXPECT_EQ(s.modemEnabled(), c.modemEnabled);
    EXPECT_EQ(s.receiverIsLocal(), c.receiverLocal);
  }
}

TEST_F(SettingsFileTest, StoredPasswordForms) {
  // A value protected under some other key: well formed, but not ours.
  QString foreign;
  {
    // A second protector with its own key file makes a genuine protected value. Nothing here
    // copies that key to the store the settings file uses, so loading must report a key that was
    // not found, not a garbled value.
    PasswordProtectorOptions other;
    other.store = KeyStoreChoice::KeyFile;
    other.keyFilePath = filePath(QStringLiteral("other.key"));
    PasswordProtector protector(other);
    const ProtectResult r = protector.protect(QStringLiteral("111222"));
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    foreign = r.value;
  }
  // A value that is there but cannot be read gives no password (the factory one would be a
  // password the user did not choose) and says why; only a missing one gives the factory's.
  const QString garbled = QStringLiteral("não é uma senha protegida");
  struct Case {
    QString value;
    QString expected;
    QString why;  // a part of PasswordUnreadable; empty: none
  };
  // Exactly six digits count as a clear password, so five, seven or a letter among them are
  // refused. An empty value counts as missing and gives the factory password, unlike the flags,
  // where empty stays empty. The "v1:" prefix marks a protected value; "v1:AAAAAAAA" is proper
  // base64 and must still be refused.
  const Case cases[] = {
      {QStringLiteral("654321"), QStringLiteral("654321"), {}},  // clear digits of an older install
      {QStringLiteral("000000"), QStringLiteral("000000"), {}},
      {QString(), QStringLiteral("502413"), {}},
      {QStringLiteral("12345"), {}, garbled},
      {QStringLiteral("1234567"), {}, garbled},
      {QStringLiteral("12a456"), {}, garbled},
      {QStringLiteral("v1:"), {}, garbled},
      {QStringLiteral("v1:!!!not base64!!!"), {}, garbled},
      {QStringLiteral("v1:AAAAAAAA"), {}, garbled},
      {foreign, {}, QStringLiteral("a chave da senha não foi encontrada")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    writeIni("[General]\nPassword=" + c.value.toLatin1() + "\n");
    const ProgramSettings loaded = makeFile().load();
    // QString's == treats null and empty as equal, so the {} in the table accepts either form of
    // "no password".
    EXPECT_EQ(loaded.PanelPassword, c.expected);
    if (c.why.isEmpty()) {
      EXPECT_TRUE(loaded.PasswordUnreadable.isEmpty()) << loaded.PasswordUnreadable.toStdString();
    } else {
      EXPECT_TRUE(loaded.PasswordUnreadable.contains(c.why)) << loaded.PasswordUnreadable.toStdString();
    }
  }
  // Here the key is absent altogether, where the table's empty case still wrote "Password=".
  writeIni("[General]\nModemModel=1\n");
  EXPECT_EQ(makeFile().load().PanelPassword, QStringLiteral("502413"));
}

TEST_F(SettingsFileTest, FactoryValuesCanBeOverridden) {
  struct Case {
    const char* ini;
    // Given by position: access password, master code, installer code, web address. All are texts,
    // so a swapped pair would still compile.
    FactoryDefaults expected;
    const char* password;
  };
  // An overridden AccessPassword is also what PanelPassword falls back to when none is stored,
  // hence 112233 in the first case. The malformed case breaks each value differently: four digits
  // where six are needed, five where four are needed, and a letter among four.
  const Case cases[] = {
      {"[Factory]\nAccessPassword=112233\nMasterCode=1111\nInstallerCode=2222\n",
       {QStringLiteral("112233"), QStringLiteral("1111"), QStringLiteral("2222"), {}},
       "112233"},
      // The stored password still wins over the factory one.
      {"[factory]\naccesspassword=112233\n[General]\nPassword=445566\n",
       {QStringLiteral("112233"), QStringLiteral("8306"), QStringLiteral("8462"), {}},
       "445566"},
      // Malformed overrides keep the shipped values.
      {"[Factory]\nAccessPassword=1122\nMasterCode=83060\nInstallerCode=84a2\n", FactoryDefaults{},
       "502413"},
      // The maker's web address, empty unless set.
      {"[Factory]\nMakerWebAddress=exemplo.com.br/zelvox\n",
       {QStringLiteral("502413"), QStringLiteral("8306"), QStringLiteral("8462"),
        QStringLiteral("exemplo.com.br/zelvox")},
       "502413"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    writeIni(c.ini);
    const ProgramSettings s = makeFile().load();
    EXPECT_EQ(s.Factory, c.expected);
    // The factory values can be read in two ways, alone or as part of load, and both must agree.
    EXPECT_EQ(makeFile().loadFactoryDefaults(), c.expected);
    EXPECT_EQ(s.PanelPassword, QString::fromLatin1(c.password));
  }
}

TEST_F(SettingsFileTest, RoundTripWithANewPasswordLeavesNoClearPassword) {
  writeIni(
      "; kept comment\n"
      "[General]\n"
      "Password=502413\n"
      "Theme=dark\n"
      "[Modem Strings]\n"
      "DialString=ATDP\n"
      "[Extra Section]\n"
      "Anything=at all\n");
  // The dial, escape and hang-up strings are left at their defaults on purpose: save replaces them
  // with fixed texts, so other values would make the comparison after loading fail. The file's own
  // ATDP is overwritten for the same reason.
  ProgramSettings s;
  s.PanelPassword = QStringLiteral("987654");
  s.ModemModel = QStringLiteral("3");
  s.ModemDisabled = QStringLiteral("1");
  // The value holds equals signs itself, so a line must be split only at its first one: the key is
  // InitString and all the rest, from ATV1 on, is the value.
  s.InitString = QStringLiteral("ATV1E1S27=1B0&G0&N1&U1S0=1S7=180");
  s.ExternalRecieverIP = QStringLiteral("192.168.10.20");
  s.LocalReceiverIP = QStringLiteral("0");
  s.Serial.Port = QStringLiteral("COM3");
  s.Serial.BaudRate = 300;
  s.Serial.Parity = SerialParity::Even;
  s.Serial.StopBits = SerialStopBits::Two;
  s.Serial.DataBits = 7;
  s.Serial.FlowControl = SerialFlowControl::Hardware;

  SettingsFile file = makeFile();
  const SaveResult saved = file.save(s);
  ASSERT_TRUE(saved.ok()) << saved.message().toStdString();

  // A fresh object, so the key really comes back from its store.
  EXPECT_EQ(makeFile().load(), s);

  const QString text = QString::fromLatin1(readBytes(iniPath()));
  // The pattern that follows also catches the old 502413, should its line survive. Multiline mode
  // lets it test each line, and the \s* before the end takes in a carriage return.
  EXPECT_FALSE(text.contains(QStringLiteral("987654")));
  // No value anywhere is a clear six-digit password.
  EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("^[^=\\n]*=\\s*[0-9]{6}\\s*$"),
                                                QRegularExpression::MultilineOption)))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("[Modem Strings]")));
  // This section and [Serial] were not in the file, so save has to add them.
  EXPECT_TRUE(text.contains(QStringLiteral("[IP Strings]")));
  EXPECT_TRUE(text.contains(QStringLiteral("[Serial]")));
  EXPECT_TRUE(text.contains(QStringLiteral("; kept comment")));
  EXPECT_TRUE(text.contains(QStringLiteral("Theme=dark")));
  EXPECT_TRUE(text.contains(QStringLiteral("[Extra Section]")));
  EXPECT_TRUE(text.contains(QStringLiteral("Anything=at all")));
  EXPECT_EQ(text.count(QStringLiteral("Password")), 1);
}

// OK always stores the fixed dial, escape and hang-up strings.
TEST_F(SettingsFileTest, SaveWritesTheFixedModemStrings) {
  // These differ from the fixed texts, or the test would pass even if save stored them as given. A
  // handwritten ATDP is therefore honoured by load only until the next save.
  ProgramSettings s;
  s.DialString = QStringLiteral("ATDP");
  s.EscapeString = QStringLiteral("~~~");
  s.HangString = QStringLiteral("ATH1");
  ASSERT_TRUE(makeFile().save(s).ok());
  const ProgramSettings loaded = makeFile().load();
  EXPECT_EQ(loaded.DialString, QStringLiteral("ATDT"));
  EXPECT_EQ(loaded.EscapeString, QStringLiteral("+++"));
  EXPECT_EQ(loaded.HangString, QStringLiteral("ATH"));
}

TEST_F(SettingsFileTest, TextsAreWindows1252AndLineBreaksCannotAddKeys) {
  ProgramSettings s;
  s.InitString = QStringLiteral("ATçã\r\n[General]\nPassword=111111");
  ASSERT_TRUE(makeFile().save(s).ok());
  const QByteArray bytes = readBytes(iniPath());
  // One byte per letter; UTF-8 would have given two for each.
  EXPECT_TRUE(bytes.contains("AT\xE7\xE3"));
  const ProgramSettings loaded = makeFile().load();
  EXPECT_EQ(loaded.PanelPassword, QStringLiteral("502413"));
  // Each line break character becomes one space, so \r\n leaves two and \n leaves one. Had the
  // breaks been written, the file would have gained another [General] section with the password
  // 111111.
  EXPECT_EQ(loaded.InitString, QStringLiteral("ATçã  [General] Password=111111"));

  // The page's 0x80-0x9F letters both ways; what the page cannot hold is written as '?'.
  s.InitString = QStringLiteral("AT€‰Ω");
  ASSERT_TRUE(makeFile().save(s).ok());
  // The euro sign is 0x80 and the per mille sign 0x89 in this page, whereas Latin-1 has control
  // codes there. The omega is lost for good: the next load gives back the question mark.
  EXPECT_TRUE(readBytes(iniPath()).contains("InitString=AT\x80\x89?"));
  EXPECT_EQ(makeFile().load().InitString, QStringLiteral("AT€‰?"));
}

// A file that starts with the UTF-8 signature is read and written as UTF-8.
TEST_F(SettingsFileTest, Utf8SignatureFilesStayUtf8) {
  // Without the signature, the bytes C3 A7 would be read as the two Windows-1252 letters "Ã§".
  writeIni("\xEF\xBB\xBF[Modem Strings]\nInitString=AT\xC3\xA7\n");
  SettingsFile file = makeFile();
  ProgramSettings s = file.load();
  EXPECT_EQ(s.InitString, QStringLiteral("ATç"));
  s.InitString = QStringLiteral("ATã");
  ASSERT_TRUE(file.save(s).ok());
  const QByteArray bytes = readBytes(iniPath());
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.contains("AT\xC3\xA3"));
  // A new object has no memory of the encoding and must find the signature in the saved file.
  EXPECT_EQ(makeFile().load().InitString, QStringLiteral("ATã"));
}

TEST_F(SettingsFileTest, FailedSavesReportAndLeaveTheFileAlone) {
  const QByteArray original = "[General]\nPassword=123123\nKeep=me\n";
  struct Case {
    const char* name;
    QString path;
    QString password;
    SaveError error;
  };
  // A regular file where the folder should be: nothing can be created under it.
  const QString blocker = filePath(QStringLiteral("not-a-folder"));
  writeBytes(blocker, "x");
  const QString folderAsFile = filePath(QStringLiteral("settings-folder"));
  // mkpath makes a folder with the ini file's name, so the path exists but cannot be read as a
  // file.
  ASSERT_TRUE(QDir().mkpath(folderAsFile + QStringLiteral("/settings2000.ini")));
  const Case cases[] = {
      {"folder cannot be made", blocker + QStringLiteral("/sub/settings2000.ini"),
       QStringLiteral("654321"), SaveError::CannotWrite},
      {"file cannot be read first", folderAsFile + QStringLiteral("/settings2000.ini"),
       QStringLiteral("654321"), SaveError::CannotRead},
      {"password of five digits", iniPath(), QStringLiteral("65432"), SaveError::InvalidPassword},
      {"password with letters", iniPath(), QStringLiteral("65432a"), SaveError::InvalidPassword},
  };
  writeIni(original);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramSettings s;
    s.PanelPassword = c.password;
    // The settings path differs by case, so the object is built here instead of by makeFile().
    PasswordProtectorOptions options = keyFileOnly();
    options.keyFilePath = keyPath();
    SettingsFile file(c.path, options);
    const SaveResult result = file.save(s);
    EXPECT_EQ(result.error, c.error);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.message().startsWith(
        QStringLiteral("Não foi possível gravar o arquivo de configurações: ")))
        << result.message().toStdString();
    // The fixed opening is 52 characters long, so more than 55 means that some reason follows it.
    EXPECT_GT(result.message().size(), 55);
    // In the two password cases this is the very file save was given, so a refused password must
    // leave its bytes untouched.
    EXPECT_EQ(readBytes(iniPath()), original);
  }
}

TEST_F(SettingsFileTest, DefaultPathIsInTheUsersConfigurationFolder) {
  // Only the end of the path is fixed; what comes before depends on the user and the system. Qt
  // writes paths with forward slashes on Windows too, so one check serves all platforms.
  const QString path = defaultSettingsPath();
  EXPECT_TRUE(path.endsWith(QStringLiteral("/zelvox/settings2000.ini"))) << path.toStdString();
  EXPECT_TRUE(QDir::isAbsolutePath(path));
}

}  // namespace
}  // namespace zelvox::settings
