/*
 * Runs the simulator as a child process, learns its ports from the lines it prints, and drives it
 * over a control socket. The constructor blocks until "ready" arrives or starting fails, so
 * callers check ready() before using a port. control() opens a new connection for each command,
 * and peek() is built on it. The pattern helpers write a start file and give the byte expected at
 * an address.
 */
#include "sim_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace zelvox::test {

namespace {
// Takes the text after the last colon, so a line ending in ":4567" gives 4567; text that is not a
// number gives 0.
std::uint16_t portOf(const QString& line) {
  return static_cast<std::uint16_t>(line.section(':', -1).toUInt());
}
}  // namespace

SimProcess::SimProcess(QStringList extraArgs) {
  QStringList args{"--tcp", "0", "--receiver", "0", "--control", "0"};
  args += extraArgs;
  process_.setProgram(QStringLiteral(ZELVOX_PANEL_SIM));
  process_.setArguments(args);
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.setStandardErrorFile(QProcess::nullDevice());
  process_.start();
  if (!process_.waitForStarted(5000)) {
    startError = "não iniciou";
    return;
  }
  QElapsedTimer clock;
  clock.start();
  while (!ready_ && clock.elapsed() < 10000) {
    // Lines already buffered are taken first, since waitForReadyRead returns only for new data. A
    // 200 ms time-out just checks the process and the clock again.
    if (!process_.canReadLine() && !process_.waitForReadyRead(200)) {
      if (process_.state() == QProcess::NotRunning) {
        break;
      }
      continue;
    }
    while (process_.canReadLine()) {
      const QString line = QString::fromUtf8(process_.readLine()).trimmed();
      if (line.startsWith("tcp ")) {
        tcpPort = portOf(line);
      } else if (line.startsWith("receiver ")) {
        receiverPort = portOf(line);
      } else if (line.startsWith("control ")) {
        controlPort = portOf(line);
      } else if (line.startsWith("modem ")) {
        modemPath = line.mid(6).toStdString();
      } else if (line == "ready") {
        ready_ = true;
      }
    }
  }
  if (!ready_) {
    startError = "sem \"ready\"";
  }
}

SimProcess::~SimProcess() {
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    // A process that ignores the polite request for 2 s is killed, so none outlives its test.
    if (!process_.waitForFinished(2000)) {
      process_.kill();
      process_.waitForFinished(2000);
    }
  }
}

std::string SimProcess::control(const std::string& line) {
  QTcpSocket s;
  s.connectToHost("127.0.0.1", controlPort);
  if (!s.waitForConnected(3000)) {
    return "erro: sem conexão de controle";
  }
  s.write(QByteArray::fromStdString(line + "\n"));
  s.flush();
  QElapsedTimer clock;
  clock.start();
  while (!s.canReadLine() && clock.elapsed() < 3000) {
    s.waitForReadyRead(100);
  }
  return QString::fromUtf8(s.readLine()).trimmed().toStdString();
}

std::vector<std::uint8_t> SimProcess::peek(std::size_t address, std::size_t count) {
  std::vector<std::uint8_t> out;
  while (out.size() < count) {
    // Reads go in blocks of at most 256 bytes: 470 bytes from 1024 become 256 at 1024 and 214 at
    // 1280. One bad reply discards everything, so callers never get a partial result.
    const std::size_t n = std::min<std::size_t>(256, count - out.size());
    const std::string reply =
        control("peek " + std::to_string(address + out.size()) + " " + std::to_string(n));
    if (reply.rfind("ok ", 0) != 0) {
      return {};
    }
    const QStringList hex = QString::fromStdString(reply.substr(3)).split(' ', Qt::SkipEmptyParts);
    if (static_cast<std::size_t>(hex.size()) != n) {
      return {};
    }
    for (const QString& h : hex) {
      out.push_back(static_cast<std::uint8_t>(h.toUInt(nullptr, 16)));
    }
  }
  return out;
}

std::uint8_t patternByte(std::size_t address) {
  // 13 * 256 is a multiple of 256, so without the address >> 8 term every 256-byte page would be
  // the same and a block stored in the wrong page would go unnoticed. Address 0 gives 5, address
  // 256 gives 12.
  return static_cast<std::uint8_t>((address * 13 + (address >> 8) * 7 + 5) & 0xFF);
}

std::string writePatternKvr(std::uint8_t modelIndex) {
  // Static, so the folder outlasts this call and the simulator can still open the file.
  static QTemporaryDir dir;
  const QString path = dir.filePath(QString("pattern%1.KVR").arg(modelIndex));
  QByteArray bytes(8097, '\0');
  for (int a = 0; a < 8096; ++a) {
    bytes[a] = static_cast<char>(patternByte(static_cast<std::size_t>(a)));
  }
  bytes[8096] = static_cast<char>(modelIndex);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) {
    f.write(bytes);
  }
  return path.toStdString();
}

}  // namespace zelvox::test
