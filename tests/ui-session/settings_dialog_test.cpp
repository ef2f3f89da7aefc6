// The settings dialog against a settings file in a temporary folder: what it opens with,
// the model and init-string coupling, the modem and receiver rules, the password change
// and what OK writes.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "settings/settings_file.h"
#include "ui/ip_address_edit.h"
#include "ui/session/serial_port_list.h"
#include "ui/session/settings_dialog.h"

namespace zelvox::ui::session {
namespace {

// The tests compare these notices whole. The text is decoded as UTF-8 because "ã" takes two bytes,
// which the fromLatin1 used elsewhere here would turn into two wrong characters.
const QString kNotChanged = QString::fromUtf8("A senha não foi alterada!");
const QString kChanged = QString::fromUtf8("A senha foi alterada com sucesso!");

// Runs the real dialog on a real settings file, with the host callbacks replaced by members of the
// fixture. Tests change those members or the file, call open(), work the widgets, then check what
// the callbacks recorded and what file.load() returns. GoogleTest builds a new fixture for each
// test, so no test sees another's folder or password.
class SettingsDialogTest : public ::testing::Test {
 protected:
  // The file name may include a subfolder, as the unwritable case uses it. The key file always
  // sits directly in the temporary folder, so it stays apart from a settings path that cannot be
  // written.
  explicit SettingsDialogTest(QString fileName = QStringLiteral("settings2000.ini"))
      : path(dir.filePath(fileName)),
        file(path, {dir.filePath(QStringLiteral("settings2000.key")),
                    settings::KeyStoreChoice::KeyFile}) {}

  // The callbacks capture this and read the members when called, so a test can change portsFound
  // or panelPassword after the dialog exists. The fixed local address keeps the expectations
  // independent of the machine's network.
  SettingsDialogHost host() {
    SettingsDialogHost h;
    h.panelPassword = [this] { return panelPassword; };
    h.setPanelPassword = [this](const QString& p) { panelPassword = p; };
    h.initModem = [this] { ++initModems; };
    h.showNotice = [this](const QString& t) { notices << t; };
    h.showError = [this](const QString& t) { errors << t; };
    h.localIp = [] { return QStringLiteral("192.0.2.2"); };
    h.serialPorts = [this] { return SerialPortChoices(portsFound, stableNames); };
    return h;
  }

  // Opened without the Text flag, so the caller's "\r\n" reaches the disk unchanged. The QFile
  // destructor flushes and closes the file before the dialog reads it.
  void writeFile(const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  // Searches at any depth by object name and type, so the dialog's object names, odd spellings
  // included, must stay in step with these tests. A base class such as QWidget also matches
  // derived widgets. EXPECT is used because ASSERT needs a function returning void.
  template <typename W>
  W* find(const char* name) {
    W* w = dialog->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // Showing the dialog also makes it read the settings and reset its fields, so tests call this
  // again to reopen the same dialog after OK or hide(). A failed ASSERT leaves this helper, not
  // the calling test.
  void open() {
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  }

  // Sends real key events, so the dialog sees the input as the user's typing, which setText()
  // would not imitate. Selecting everything first makes the text start at the first place.
  void typeInto(const char* name, const QString& text) {
    auto* field = find<QLineEdit>(name);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
  }

  // Every value of the settings file's text, for looking for a password in the clear.
  QStringList fileValues() const {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList values;
    for (const QByteArray& line : f.readAll().split('\n')) {
      // Splits at the first "=", so a value that itself contains "=" stays whole. Section headers
      // have none and are skipped, and trimmed() drops the "\r" of a CRLF line.
      if (const int eq = line.indexOf('='); eq >= 0) {
        values << QString::fromLatin1(line.mid(eq + 1)).trimmed();
      }
    }
    return values;
  }

  QTemporaryDir dir;
  QString path;
  // The serial ports the dialog finds: a USB modem with its stable name.
  std::vector<SerialPortFound> portsFound{
      {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("USB Modem"), QStringLiteral("U.S. Robotics")}};
  QMap<QString, QString> stableNames{
      {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/serial/by-id/usb-USR_Modem_0042-if00")}};
  // Members are built in the order declared: dir must precede path, and path must precede file,
  // since each is made from the one before.
  settings::SettingsFile file;
  QString panelPassword = QStringLiteral("502413");
  QStringList notices;
  QStringList errors;
  int initModems = 0;
  // Declared last so that everything host() and the dialog refer to already exists, and so that
  // the dialog is destroyed first, before the file object and the folder.
  std::unique_ptr<SettingsDialog> dialog = std::make_unique<SettingsDialog>(file, host());
};

TEST_F(SettingsDialogTest, WithoutAFileOpensOnTheDefaults) {
  open();
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Configurações"));
  EXPECT_EQ(find<QLineEdit>("EdtModemInitString")->text(), QStringLiteral("ATQ0V1E0"));
  EXPECT_EQ(find<QComboBox>("CBModemModel")->currentText(), QStringLiteral("Personalizado"));
  EXPECT_FALSE(find<QCheckBox>("CBModemDisabled")->isChecked());
  // The one port found here is ttyUSB0, so the default COM1 matches no entry and is shown as
  // written. With ttyS0 present it would select that entry, as the port list test checks.
  EXPECT_EQ(find<QComboBox>("CBModemSerialPort")->currentText(), QStringLiteral("COM1"));
  EXPECT_TRUE(find<QRadioButton>("RBLocalReceiverIP")->isChecked());
  EXPECT_EQ(find<IpAddressEdit>("JvIPRecieverIP")->address(), QStringLiteral("192.0.2.2"));
  EXPECT_FALSE(find<IpAddressEdit>("JvIPRecieverIP")->isEnabled());
  EXPECT_EQ(find<QLabel>("LblRecieverIP")->text(), QString::fromUtf8("Endereço IP Local"));
  // The fields open on zeros instead of the current password, so nothing about it is shown, not
  // even its length by way of the echo characters.
  for (const char* name : {"MaskEdit1", "MaskEdit2", "MaskEdit3"}) {
    EXPECT_EQ(find<QLineEdit>(name)->text(), QStringLiteral("000000")) << name;
    EXPECT_EQ(find<QLineEdit>(name)->echoMode(), QLineEdit::Password) << name;
  }
}

TEST_F(SettingsDialogTest, PickingAModelFillsItsInitStringAndEditingTurnsItCustom) {
  open();
  auto* model = find<QComboBox>("CBModemModel");
  auto* init = find<QLineEdit>("EdtModemInitString");
  const int usr2 = model->findText(QStringLiteral("USRobotics 2"));
  // findText() gives -1 for a missing model, and selecting index -1 would clear the choice, so the
  // test stops here.
  ASSERT_GE(usr2, 0);
  model->setCurrentIndex(usr2);
  // setCurrentIndex() does not emit activated(), which Qt sends for a user's choice alone. The
  // test emits it to stand for the pick that fills the init string.
  emit model->activated(usr2);
  EXPECT_EQ(init->text(), QStringLiteral("ATV1E1S27=1B0&G0&N1&U1S0=1S7=180"));
  EXPECT_EQ(model->currentText(), QStringLiteral("USRobotics 2"));

  init->setFocus();
  // Moves the cursor to the end without selecting, so the "X" is appended and does not replace the
  // string.
  init->end(false);
  QTest::keyClicks(init, QStringLiteral("X"));
  EXPECT_EQ(model->currentText(), QStringLiteral("Personalizado"));
  EXPECT_EQ(init->text(), QStringLiteral("ATV1E1S27=1B0&G0&N1&U1S0=1S7=180X"));

  // "Personalizado" keeps what was typed.
  emit model->activated(0);
  EXPECT_EQ(init->text(), QStringLiteral("ATV1E1S27=1B0&G0&N1&U1S0=1S7=180X"));
}

TEST_F(SettingsDialogTest, DisablingTheModemDisablesItsFields) {
  open();
  auto* disabled = find<QCheckBox>("CBModemDisabled");
  // Both directions are checked in turn, so a dialog that disables the fields but never enables
  // them again fails on the second pass.
  for (bool off : {true, false}) {
    disabled->setChecked(off);
    for (const char* name : {"LbPort", "LbModel", "LbInit", "CBModemSerialPort", "CBModemModel",
                             "EdtModemInitString"}) {
      EXPECT_EQ(find<QWidget>(name)->isEnabled(), !off) << name;
    }
  }
}

TEST_F(SettingsDialogTest, PasswordChange) {
  struct Case {
    const char* what;
    const char* current;
    const char* fresh;
    const char* confirmation;
    QString notice;
    const char* held;  // the program's password afterwards, and the file's
  };
  // Each failing row breaks one condition of the successful one: the confirmation matches, the
  // current password is right, and the new one differs from it.
  const Case cases[] = {
      {"success", "502413", "123456", "123456", kChanged, "123456"},
      {"confirmation differs", "502413", "123456", "123457", kNotChanged, "502413"},
      {"wrong current password", "111111", "123456", "123456", kNotChanged, "502413"},
      {"new equals current", "502413", "502413", "502413", kNotChanged, "502413"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file, the password and the dialog are all renewed, so what load() returns below was
    // written by this row's OK and not by an earlier one.
    QFile::remove(path);
    panelPassword = QStringLiteral("502413");
    notices.clear();
    dialog = std::make_unique<SettingsDialog>(file, host());
    open();
    typeInto("MaskEdit1", QString::fromLatin1(c.current));
    typeInto("MaskEdit2", QString::fromLatin1(c.fresh));
    typeInto("MaskEdit3", QString::fromLatin1(c.confirmation));
    find<QPushButton>("Button2")->click();
    EXPECT_EQ(notices, QStringList{c.notice});
    EXPECT_EQ(panelPassword, QString::fromLatin1(c.held));
    // A refused password change does not hold the dialog open: OK still accepts and saves, with
    // the old password kept.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(file.load().PanelPassword, QString::fromLatin1(c.held));
    const QStringList values = fileValues();
    // load() returned the password readable above, while the raw file must not hold any of the
    // typed strings as a value. This is checked for refused changes too.
    for (const char* secret : {c.current, c.fresh, c.confirmation}) {
      EXPECT_FALSE(values.contains(QString::fromLatin1(secret))) << secret;
    }
  }
}

// The password fields hold six digit places: a click anywhere and typing replaces digits,
// letters are refused, and a place emptied with Delete reads as "0".
TEST_F(SettingsDialogTest, PasswordFieldsOverwriteTheirSixPlaces) {
  open();
  auto* fresh = find<QLineEdit>("MaskEdit2");
  // Two pixels from the left edge puts the click on the first place. Then "1" replaces place one,
  // "a" is refused without moving on, and "2" replaces place two, giving "120000".
  QTest::mouseClick(fresh, Qt::LeftButton, {}, QPoint(2, fresh->height() / 2));
  QTest::keyClicks(fresh, QStringLiteral("1a2"));
  EXPECT_EQ(fresh->text(), QStringLiteral("120000"));
  fresh->selectAll();
  // Six digits fill the six places, and the seventh has nowhere to go and is dropped.
  QTest::keyClicks(fresh, QStringLiteral("1234567"));
  EXPECT_EQ(fresh->text(), QStringLiteral("123456"));
  fresh->setCursorPosition(2);
  // Empties the third place, the "3" of "123456", without pulling the later digits left. It reads
  // as "0", so the field counts as "120456" and matches the confirmation typed below.
  QTest::keyClick(fresh, Qt::Key_Delete);

  typeInto("MaskEdit1", QStringLiteral("502413"));
  typeInto("MaskEdit3", QStringLiteral("120456"));
  find<QPushButton>("Button2")->click();
  EXPECT_EQ(notices, QStringList{kChanged});
  EXPECT_EQ(panelPassword, QStringLiteral("120456"));
}

// "A senha não foi alterada!" answers the user's typing only: neither the reset of the
// fields when the dialog opens nor an untouched Ok shows it.
TEST_F(SettingsDialogTest, OkNoticesAnUnchangedPasswordOnlyAfterTheUserTyped) {
  open();
  typeInto("MaskEdit2", QStringLiteral("123"));
  // Closes the dialog through neither button, so the typing is left over without having been
  // answered.
  dialog->hide();
  open();  // the reset to "000000" is no edit of the user's
  find<QPushButton>("Button2")->click();
  EXPECT_TRUE(notices.isEmpty()) << notices.join(u'|').toStdString();

  open();
  // The current password field still holds its zeros, so the change is refused, and one typed
  // digit is enough to earn the notice.
  typeInto("MaskEdit3", QStringLiteral("4"));
  find<QPushButton>("Button2")->click();
  EXPECT_EQ(notices, QStringList{kNotChanged});

  notices.clear();
  // Reopening after an OK must also forget that the user typed, or this untouched OK would repeat
  // the notice.
  open();
  find<QPushButton>("Button2")->click();
  EXPECT_TRUE(notices.isEmpty()) << notices.join(u'|').toStdString();
}

TEST_F(SettingsDialogTest, OkWritesTheModemAndReceiverAndRestartsTheModem) {
  open();
  find<QCheckBox>("CBModemDisabled")->setChecked(true);
  auto* port = find<QComboBox>("CBModemSerialPort");
  EXPECT_GE(port->findText(QStringLiteral("ttyUSB0: USB Modem, U.S. Robotics")), 0);
  // The box accepts a path that is not in its list, and this one must be stored exactly as typed.
  port->setEditText(QStringLiteral("/dev/ttyACM3"));
  find<QRadioButton>("RBExternalRecieverIP")->click();
  auto* ip = find<IpAddressEdit>("JvIPRecieverIP");
  EXPECT_TRUE(ip->isEnabled());
  EXPECT_EQ(find<QLabel>("LblRecieverIP")->text(), QString::fromUtf8("Endereço IP Externo"));
  ip->setAddress(QStringLiteral("192.0.2.50"));
  find<QPushButton>("Button2")->click();

  // OK calls initModem once per save, even when the saved settings disable the modem.
  EXPECT_EQ(initModems, 1);
  // A successful OK leaves its button disabled until the dialog is opened again.
  EXPECT_FALSE(find<QPushButton>("Button2")->isEnabled());
  settings::ProgramSettings s = file.load();
  EXPECT_EQ(s.ModemDisabled, QStringLiteral("1"));
  EXPECT_EQ(s.Serial.Port, QStringLiteral("/dev/ttyACM3"));
  EXPECT_EQ(s.LocalReceiverIP, QStringLiteral("0"));
  EXPECT_EQ(s.ExternalRecieverIP, QStringLiteral("192.0.2.50"));

  // Back on this computer: the typed address stays stored for later.
  open();
  EXPECT_TRUE(find<QPushButton>("Button2")->isEnabled());
  EXPECT_EQ(port->currentText(), QStringLiteral("/dev/ttyACM3"));
  EXPECT_EQ(ip->address(), QStringLiteral("192.0.2.50"));
  find<QRadioButton>("RBLocalReceiverIP")->click();
  EXPECT_EQ(ip->address(), QStringLiteral("192.0.2.2"));
  find<QPushButton>("Button2")->click();
  s = file.load();
  EXPECT_EQ(s.LocalReceiverIP, QStringLiteral("1"));
  // The field showed the local address when OK was pressed, and that must not replace the stored
  // external one.
  EXPECT_EQ(s.ExternalRecieverIP, QStringLiteral("192.0.2.50"));
  EXPECT_EQ(initModems, 2);
}

TEST_F(SettingsDialogTest, CancelWritesNothing) {
  open();
  find<QCheckBox>("CBModemDisabled")->setChecked(true);
  // These three entries would succeed with OK, as in the "success" row, so an unchanged password
  // shows that Cancel discarded them.
  typeInto("MaskEdit1", QStringLiteral("502413"));
  typeInto("MaskEdit2", QStringLiteral("123456"));
  typeInto("MaskEdit3", QStringLiteral("123456"));
  find<QPushButton>("Button1")->click();
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(panelPassword, QStringLiteral("502413"));
  EXPECT_EQ(initModems, 0);
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(SettingsDialogTest, AModelThatIsNoNumberIsReported) {
  // Written after the fixture has built the dialog, so the error depends on the settings being
  // read when the dialog is shown. ModemDisabled=1 would tick the box if loading got that far.
  writeFile("[General]\r\nModemModel=abc\r\nModemDisabled=1\r\n");
  open();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.front().contains(QStringLiteral("abc")));
  // The steps after the model are skipped: the modem box keeps its unchecked state.
  EXPECT_FALSE(find<QCheckBox>("CBModemDisabled")->isChecked());
}

// Makes the settings path impossible to create: its parent "blocker" is an ordinary file, so no
// folder of that name can be made. This fails whatever the user's rights, unlike removing write
// permission.
class UnwritableSettingsDialogTest : public SettingsDialogTest {
 protected:
  UnwritableSettingsDialogTest() : SettingsDialogTest(QStringLiteral("blocker/settings2000.ini")) {
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
  }
};

TEST_F(UnwritableSettingsDialogTest, AFailedWriteKeepsTheDialogOpen) {
  open();
  find<QPushButton>("Button2")->click();
  // The count covers opening and OK together, so the missing file raised no error of its own and
  // the failed write raised exactly one.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(find<QPushButton>("Button2")->isEnabled());
  EXPECT_EQ(initModems, 0);
}

TEST(SerialPortChoices, PresentPortsWithTheirDescriptionAndStableName) {
  // The rows cover a full description, none at all, a description equal to the third value (shown
  // once), an empty third value, and a repeated device whose first row wins.
  const std::vector<SerialPortFound> found{
      {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("USB Modem"), QStringLiteral("U.S. Robotics")},
      {QStringLiteral("/dev/ttyS10"), {}, {}},
      {QStringLiteral("/dev/ttyACM0"), QStringLiteral("Conexant"), QStringLiteral("Conexant")},
      {QStringLiteral("/dev/ttyS2"), QStringLiteral("16550A"), {}},
      {QStringLiteral("/dev/ttyUSB0"), {}, {}},  // listed once
  };
  const QMap<QString, QString> stable{
      {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/serial/by-id/usb-USR-if00")}};
  // Entries are ordered by device with numbers compared as numbers: ttyS2 comes before ttyS10,
  // where plain text order would reverse them. The USB entry stays last although its stable name
  // would sort first.
  const struct {
    const char* name;
    const char* device;
    const char* text;
  } want[] = {
      {"/dev/ttyACM0", "/dev/ttyACM0", "ttyACM0: Conexant"},
      {"/dev/ttyS2", "/dev/ttyS2", "ttyS2: 16550A"},
      {"/dev/ttyS10", "/dev/ttyS10", "/dev/ttyS10"},
      {"/dev/serial/by-id/usb-USR-if00", "/dev/ttyUSB0", "ttyUSB0: USB Modem, U.S. Robotics"},
  };
  const std::vector<SerialPortChoice> got = SerialPortChoices(found, stable);
  // Stops on a size mismatch, since the loop indexes want by the size of got.
  ASSERT_EQ(got.size(), std::size(want));
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].name, QString::fromLatin1(want[i].name)) << i;
    EXPECT_EQ(got[i].device, QString::fromLatin1(want[i].device)) << i;
    EXPECT_EQ(got[i].text, QString::fromLatin1(want[i].text)) << i;
  }
  // A stored name finds its entry by name, by device, or as an older file's COMn.
  const std::vector<SerialPortChoice> withCom = SerialPortChoices(
      {{QStringLiteral("/dev/ttyS0"), {}, {}}, {QStringLiteral("/dev/ttyUSB0"), {}, {}}}, stable);
  EXPECT_EQ(choiceForStoredPort(withCom, QStringLiteral("com1")), 0);
  EXPECT_EQ(choiceForStoredPort(withCom, QStringLiteral("/dev/serial/by-id/usb-USR-if00")), 1);
  EXPECT_EQ(choiceForStoredPort(withCom, QStringLiteral("/dev/ttyUSB0")), 1);
  EXPECT_EQ(choiceForStoredPort(withCom, QStringLiteral("COM3")), -1);
  EXPECT_EQ(choiceForStoredPort(withCom, QString()), -1);
}

TEST_F(SettingsDialogTest, PortListOffersThePortsPresentAndStoresTheStableName) {
  // Added after the dialog was built, so it appears in the list only if the ports are looked up on
  // showing.
  portsFound.push_back({QStringLiteral("/dev/ttyS0"), QStringLiteral("16550A"), {}});
  open();
  auto* port = find<QComboBox>("CBModemSerialPort");
  ASSERT_EQ(port->count(), 2);
  EXPECT_EQ(port->itemText(0), QStringLiteral("ttyS0: 16550A"));
  EXPECT_EQ(port->itemText(1), QStringLiteral("ttyUSB0: USB Modem, U.S. Robotics"));
  EXPECT_EQ(port->itemData(1, Qt::ToolTipRole).toString(),
            QStringLiteral("/dev/serial/by-id/usb-USR_Modem_0042-if00"));
  // No file: the default COM1 is the first serial port, shown as its entry.
  EXPECT_EQ(port->currentIndex(), 0);

  struct Step {
    const char* action;  // what the user does before OK
    const char* stored;  // what the file then holds
  };
  // The steps build on one another: each reopens on what the previous one stored. A "keep" after a
  // pick or a typed path therefore checks that loading and saving again leaves the name unchanged.
  const Step steps[] = {
      {"keep", "COM1"},  // left alone, an older file's name stays as written
      {"pick usb", "/dev/serial/by-id/usb-USR_Modem_0042-if00"},
      {"keep", "/dev/serial/by-id/usb-USR_Modem_0042-if00"},
      {"type", "/tmp/zelvox-modem"},
      {"keep", "/tmp/zelvox-modem"},
      {"pick ttyS0", "/dev/ttyS0"},
  };
  bool first = true;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.stored);
    // The dialog is already open from the checks above, so the first step goes straight to OK.
    if (!first) {
      open();
    }
    first = false;
    const QString action = QString::fromLatin1(step.action);
    if (action == QLatin1String("pick usb")) {
      // The entry shows a description, but its stable name is what must reach the file. ttyS0 has
      // no stable name, so picking it stores the device path.
      port->setCurrentIndex(1);
    } else if (action == QLatin1String("pick ttyS0")) {
      port->setCurrentIndex(0);
    } else if (action == QLatin1String("type")) {
      port->setEditText(QString::fromLatin1(step.stored));
    }
    find<QPushButton>("Button2")->click();
    EXPECT_EQ(file.load().Serial.Port, QString::fromLatin1(step.stored));
  }
  // An older file's COM3, with no such port here, is shown and kept as written.
  file.save([] {
    settings::ProgramSettings s;
    s.Serial.Port = QStringLiteral("COM3");
    return s;
  }());
  open();
  EXPECT_EQ(port->currentText(), QStringLiteral("COM3"));
  find<QPushButton>("Button2")->click();
  EXPECT_EQ(file.load().Serial.Port, QStringLiteral("COM3"));
}

}  // namespace
}  // namespace zelvox::ui::session
