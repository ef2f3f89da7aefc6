#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/session/serial_port_list.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelvox::settings {
class SettingsFile;
}
namespace zelvox::ui {
class IpAddressEdit;
}

namespace zelvox::ui::session {

// One entry of the modem model list: its name and the init string it stands for (none for
// "Personalizado", which keeps what the user typed).
struct ModemModelEntry {
  std::string_view name;
  std::string_view initString;
};
std::span<const ModemModelEntry> ModemModels();

// What the settings dialog needs from the program around it.
struct SettingsDialogHost {
  std::function<QString()> panelPassword;  // the access password the program holds now
  std::function<void(const QString&)> setPanelPassword;
  std::function<void()> initModem;                 // reloads the settings, restarts the modem
  std::function<void(const QString&)> showNotice;  // the modal notice box
  std::function<void(const QString&)> showError;   // the error box of a failed step
  std::function<QString()> localIp;                // LocalIP
  std::function<std::vector<SerialPortChoice>()> serialPorts;  // the ports to offer
};

// "Configurações" (TForm2): the modem, where the receiver program runs and the default
// access password. OK writes the settings file and restarts the modem; Cancel keeps
// every edit out of the program.
class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  SettingsDialog(settings::SettingsFile& file, SettingsDialogHost host, QWidget* parent = nullptr);

  // Set when the user types in a password field; cleared after every password check.
  bool PasswordEdited = false;

  // What opening the dialog does (run by showEvent).
  void FormShow();
  // "O&k".
  void Button2Click();

  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void CBModemModelChange(int index);
  void EdtModemInitStringChange();
  void CBModemDisabledClick();
  void showReceiverLocation(bool local);
  static QString passwordOf(const QLineEdit* field);
  void showPorts(const QString& stored);
  QString chosenPort() const;

  settings::SettingsFile& file_;
  SettingsDialogHost host_;
  QString LocalIP_;
  QString externalReceiverIp_;
  bool fillingInit_ = false;
  // The port as the file held it when the dialog opened, and the entry shown for it
  // (-1: shown as typed text): left as it is, the stored name is kept as written.
  QString shownPort_;
  int shownPortIndex_ = -1;

  // Made by build(), when the dialog is first opened.
  QCheckBox* CBModemDisabled_ = nullptr;
  QLabel* LbPort_ = nullptr;
  QComboBox* CBModemSerialPort_ = nullptr;
  QLabel* LbModel_ = nullptr;
  QComboBox* CBModemModel_ = nullptr;
  QLabel* LbInit_ = nullptr;
  QLineEdit* EdtModemInitString_ = nullptr;
  QRadioButton* RBLocalReceiverIP_ = nullptr;
  QRadioButton* RBExternalRecieverIP_ = nullptr;
  QLabel* LblRecieverIP_ = nullptr;
  IpAddressEdit* JvIPRecieverIP_ = nullptr;
  QLineEdit* MaskEdit1_ = nullptr;
  QLineEdit* MaskEdit2_ = nullptr;
  QLineEdit* MaskEdit3_ = nullptr;
  QPushButton* Button2_ = nullptr;
  QPushButton* Button1_ = nullptr;
};

}  // namespace zelvox::ui::session
