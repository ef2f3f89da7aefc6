#pragma once

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "control_interpreter.h"
#include "frame_stream.h"
#include "pty_port.h"
#include "receiver_core.h"
#include "sim_options.h"
#include "sim_world.h"

class QTcpSocket;

namespace zelvox::sim {

// Puts the simulated world on the wire: TCP servers for the direct route, the receiver
// program and the control interface, and a pseudo-terminal for the modem. Real time is fed
// to the cores by a 10 ms timer; bytes are handed over as they arrive and replies that are
// due go out at once.
class SimServer {
 public:
  SimServer(SimWorld& world, const SimOptions& options);
  ~SimServer();
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  // Opens every route the options ask for and prints one line per route, then "ready".
  bool start(std::string& error);
  // Called when the simulator should end (quit command, --once, --idle-exit).
  std::function<void()> onQuit;

 private:
  struct Connection {
    QTcpSocket* socket = nullptr;
    std::unique_ptr<FrameStream> direct;
    std::unique_ptr<ReceiverSession> receiver;
    std::unique_ptr<ControlInterpreter> control;
    QByteArray controlLine;
    bool closed = false;
  };

  bool listen(QTcpServer& server, std::uint16_t port, const char* name, const std::string& where,
              std::string& error);
  void accept(QTcpServer& server, int kind);
  void read(Connection& c);
  void drop(QTcpSocket* socket);
  // A direct connection or the modem holds the main panel's session.
  bool directSessionOpen() const;
  // False (and the connection dropped) when the peer has left too much unread.
  bool withinBound(Connection& c);
  void catchUp();
  void flush();
  void flush(Connection& c);
  void traffic();
  void log(const std::string& route, const std::string& text) const;
  void quit();

  SimWorld& world_;
  const SimOptions& options_;
  QTcpServer direct_;
  QTcpServer receiver_;
  QTcpServer control_;
  std::list<Connection> connections_;
  std::unique_ptr<PtyPort> pty_;
  bool modemWasOnline_ = false;
  QTimer tick_;
  QElapsedTimer clock_;
  std::uint64_t lastMs_ = 0;
  std::uint64_t lastTrafficMs_ = 0;
  bool quitting_ = false;
};

}  // namespace zelvox::sim
