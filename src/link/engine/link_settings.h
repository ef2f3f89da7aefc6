#pragma once

#include <cstdint>
#include <string>

namespace zelvox::link {

// The settings the link reads each time the modem is initialised.
struct LinkSettings {
  std::string password = "502413";  // PanelPassword
  std::string modemModel = "0";
  std::string modemDisabled = "0";  // the modem is used only when this is "0"
  std::string initString = "ATQ0V1E0";
  std::string dialString = "ATDT";
  std::string escapeString = "+++";
  std::string hangString = "ATH";
  std::string externalReceiverIp = "0.0.0.0";
  std::string localReceiverIp = "1";  // not "0": the receiver program runs on this computer
  std::string portName = "COM1";      // as stored, for messages
  std::string portDevice = "/dev/ttyS0";
  std::uint16_t receiverPort = 9010;  // the receiver program's port
  std::uint16_t panelPort = 9009;     // a panel's own port on the address and host-name routes
  std::string makerWebAddress;        // ends the newer-program notice; empty: nothing after "em"
  std::string noModemNoticePort;      // the device whose "no modem" notice was shown once
};

}  // namespace zelvox::link
