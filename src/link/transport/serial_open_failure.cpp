#include "link/transport/serial_open_failure.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace zelvox::link {

namespace {

// Where programs put the UUCP-style lock files of serial ports (Qt SerialPort
// uses the first of them it may write).
constexpr std::string_view kLockFolders[] = {"/run/lock",        "/var/lock",
                                             "/var/lock/lockdev", "/var/spool/locks",
                                             "/var/spool/uucp",   "/etc/locks",
                                             "/tmp",              "/var/tmp"};

// The name of a device in its lock file: the path below /dev with "_" for "/"
// (/dev/ttyUSB0 "ttyUSB0", /dev/pts/3 "pts_3"), as Qt SerialPort and the UUCP
// convention of terminal programs write it.
std::string lockName(std::string path) {
  constexpr std::string_view kDev = "/dev/";
  if (path.starts_with(kDev)) {
    path.erase(0, kDev.size());
  } else if (const std::size_t slash = path.rfind('/'); slash != std::string::npos) {
    path.erase(0, slash + 1);
  }
  for (char& c : path) {
    if (c == '/') {
      c = '_';
    }
  }
  return path;
}

bool alive(pid_t pid) {
  return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// The process that holds a lock file: its first number (UUCP locks hold the
// PID as text, Qt's lock files start with it).
pid_t lockHolder(const std::string& lockPath) {
  std::ifstream in(lockPath);
  long pid = 0;
  if (!(in >> pid) || pid <= 0 || pid > INT_MAX) {
    return 0;
  }
  return alive(static_cast<pid_t>(pid)) ? static_cast<pid_t>(pid) : 0;
}

std::string commandName(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

std::string groupName(gid_t gid) {
  if (gid == 0) {
    return "dialout";  // a port only root may open: the serial ports' group on Debian
  }
  const group* g = ::getgrgid(gid);
  return g && g->gr_name ? std::string(g->gr_name) : std::to_string(gid);
}

}  // namespace

SerialOpenDiagnosis diagnoseSerialOpen(const std::string& device) {
  SerialOpenDiagnosis d;
  struct stat st {};
  if (device.empty() || ::stat(device.c_str(), &st) != 0) {
    d.problem = SerialOpenDiagnosis::Problem::Missing;
    return d;
  }
  // A lock file under the name the path gives or the name of the device it leads to.
  std::string names[2] = {lockName(device), {}};
  if (char* real = ::realpath(device.c_str(), nullptr)) {
    names[1] = lockName(real);
    std::free(real);
  }
  for (const std::string& name : names) {
    if (name.empty()) {
      continue;
    }
    for (std::string_view folder : kLockFolders) {
      const pid_t pid = lockHolder(std::string(folder) + "/LCK.." + name);
      if (pid != 0) {
        d.problem = SerialOpenDiagnosis::Problem::InUse;
        d.holder = pid;
        d.holderName = commandName(pid);
        return d;
      }
    }
  }
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return d;
  }
  switch (errno) {
    case EBUSY:  // a terminal in exclusive mode (TIOCEXCL) held by another program
      d.problem = SerialOpenDiagnosis::Problem::InUse;
      break;
    case EACCES:
    case EPERM:
      d.problem = SerialOpenDiagnosis::Problem::NoPermission;
      d.group = groupName(st.st_gid);
      break;
    case ENOENT:
    case ENODEV:
    case ENXIO:
      d.problem = SerialOpenDiagnosis::Problem::Missing;
      break;
    default:
      break;
  }
  return d;
}

std::string serialOpenFailureText(const std::string& device, const SerialOpenDiagnosis& d) {
  using Problem = SerialOpenDiagnosis::Problem;
  switch (d.problem) {
    case Problem::Missing:
      return "A porta não existe neste computador";
    case Problem::InUse: {
      std::string text = "A porta " + device + " já está aberta por outro programa";
      if (d.holder != 0) {
        text += " (" + (d.holderName.empty() ? std::string() : d.holderName + ", ") +
                "processo " + std::to_string(d.holder) + ")";
      }
      return text + "; feche-o e tente de novo";
    }
    case Problem::NoPermission:
      return "Permissão negada: o usuário precisa pertencer ao grupo " + d.group +
             ". Execute sudo usermod -aG " + d.group +
             " $USER e entre de novo na sessão (saia e entre no sistema)";
    case Problem::None:
      break;
  }
  return {};
}

}  // namespace zelvox::link
