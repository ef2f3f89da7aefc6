#pragma once

// SimProcess: runs zelvox-panel-sim for one test and talks to its control port.
//
//   SimProcess sim({"--account", "1B2C:E", "--modem"});
//   sim.tcpPort, sim.receiverPort, sim.modemPath   // what it listens on
//   sim.control("fault dropnext 1");                // "ok ..." or "erro: ..."
//
// Every port is chosen by the simulator (free ports), so tests can run side by
// side. The process is ended when the object goes.

#include <QProcess>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvox::test {

class SimProcess {
 public:
  explicit SimProcess(QStringList extraArgs);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool ready() const { return ready_; }
  std::string control(const std::string& line);
  // The simulated panel's memory (through "peek"); empty on failure.
  std::vector<std::uint8_t> peek(std::size_t address, std::size_t count);

  std::uint16_t tcpPort = 0;
  std::uint16_t receiverPort = 0;
  std::uint16_t controlPort = 0;
  std::string modemPath;
  std::string startError;

 private:
  QProcess process_;
  bool ready_ = false;
};

// A configuration file whose image bytes are a known pattern, for the simulator
// to start from; returns its path (in a folder that lives for the test run).
std::string writePatternKvr(std::uint8_t modelIndex);
std::uint8_t patternByte(std::size_t address);

}  // namespace zelvox::test
