#pragma once

#include <string>
#include <sys/types.h>

namespace zelvox::link {

// Why a serial port could not be opened, found by asking the system directly:
// Qt SerialPort reports a port that another program holds (its lock file, or
// the exclusive mode of an open terminal) as a permission error, which sends
// installers looking for the wrong fix.
struct SerialOpenDiagnosis {
  enum class Problem { None, Missing, InUse, NoPermission };
  Problem problem = Problem::None;
  pid_t holder = 0;         // InUse: the process named in the port's lock file, if any
  std::string holderName;   // its command name, when the system tells it
  std::string group;        // NoPermission: the group that may open the port
};

// Probes DEVICE: its existence, a live lock file of another process in the
// system's lock folders (LCK..NAME), and an open of its own (closed at once).
SerialOpenDiagnosis diagnoseSerialOpen(const std::string& device);

// The Portuguese reason shown under "Erro ao abrir porta ..."; empty for None.
std::string serialOpenFailureText(const std::string& device, const SerialOpenDiagnosis& d);

}  // namespace zelvox::link
