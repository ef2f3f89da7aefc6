/*
 * Connects the simulated world to real TCP sockets and a pseudo-terminal, inside the Qt event
 * loop. Incoming bytes and a short periodic tick follow one pattern: catchUp() brings simulated
 * time level with the clock, the input is fed to its stream, and flush() writes whatever has
 * fallen due. The list of connections is shared by these paths, so closing one marks it at once
 * and removes it in a later event. start() has to succeed before anything is served, and the end
 * is reported through onQuit.
 */
#include "sim_server.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTime>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zelvox::sim {
namespace {

// Also the grain of delayed output when no input arrives: a reply due at 25 ms leaves at the next
// tick, about 30 ms.
constexpr int kTickMs = 10;
// What a peer may leave unread before it is disconnected: far more than any exchange of the
// protocol holds, far less than a flood without reading would grow to.
constexpr qint64 kMaxUnreadBytes = 256 * 1024;
// The control port can change everything the simulator plays and end it, and has no
// password: it answers on this computer only, whatever --listen says.
constexpr const char* kControlAddress = "127.0.0.1";
enum Kind { kDirect, kReceiver, kControl };

QByteArray toQt(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

// Flushed at once, because a program that starts the simulator through a pipe would otherwise not
// see the ports or "ready" until the buffer filled.
void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

// The log functions given to the world capture this server, so the panels must not be driven once
// it is gone. Account panels are matched to accounts by position, which requires both lists to be
// in the same order.
SimServer::SimServer(SimWorld& world, const SimOptions& options)
    : world_(world), options_(options) {
  tick_.setInterval(kTickMs);
  QObject::connect(&tick_, &QTimer::timeout, [this] {
    catchUp();
    flush();
    // Compared after flush(), so output sent in this tick counts as traffic. With a limit of 5000
    // and the last traffic at 2000, a tick at 7000 goes on and one at 7010 ends the run. A limit
    // of 0 turns this off.
    if (options_.idleExitMs && lastMs_ - lastTrafficMs_ > options_.idleExitMs) {
      log("sim", "sem tráfego: fim");
      quit();
    }
  });
  auto logTo = [this](const std::string& route) {
    return [this, route](const std::string& text) { log(route, text); };
  };
  if (!options_.quiet) {
    world_.main->log = logTo("painel");
    auto& accounts = world_.receiver.accounts();
    for (std::size_t i = 0; i < accounts.size(); ++i)
      world_.accountPanels[i]->log = logTo("conta " + accounts[i].code);
    if (world_.modem)
      world_.modem->log = logTo("modem");
  }
}

SimServer::~SimServer() {
  // The sockets go first, without their signals: they must not call back into a server
  // that is half destroyed.
  for (auto& c : connections_) {
    QObject::disconnect(c.socket, nullptr, nullptr, nullptr);
    c.socket->abort();
    delete c.socket;
  }
  connections_.clear();
  if (!options_.modemLink.empty()) {
    std::error_code ec;
    // A regular file that has taken this path is left alone. The overloads with an error code do
    // not report failures by exception, which must not escape a destructor.
    if (std::filesystem::is_symlink(options_.modemLink, ec))
      std::filesystem::remove(options_.modemLink, ec);
  }
}

void SimServer::log(const std::string& route, const std::string& text) const {
  if (options_.quiet)
    return;
  const std::string line = QTime::currentTime().toString("HH:mm:ss.zzz").toStdString() + " [" +
                           route + "] " + text + "\n";
  std::fputs(line.c_str(), stderr);
}

// Announces the port the server really got, not the one asked for, so port 0 prints the number
// chosen by the system.
bool SimServer::listen(QTcpServer& server, std::uint16_t port, const char* name,
                       const std::string& where, std::string& error) {
  QHostAddress address;
  if (!address.setAddress(QString::fromStdString(where))) {
    error = "endereço inválido: " + where;
    return false;
  }
  if (!server.listen(address, port)) {
    error = std::string("não foi possível escutar em ") + where + ":" + std::to_string(port) +
            " (" + server.errorString().toStdString() + ")";
    return false;
  }
  say(std::string(name) + " " + where + ":" + std::to_string(server.serverPort()));
  return true;
}

// Opens the services in turn and returns at the first failure, with the reason in error; those
// opened before it stay open until the server is destroyed. "ready" is printed last, when each
// requested service has had its line.
bool SimServer::start(std::string& error) {
  clock_.start();
  if (options_.tcpPort) {
    if (!listen(direct_, *options_.tcpPort, "tcp", options_.listenAddress, error))
      return false;
    QObject::connect(&direct_, &QTcpServer::newConnection, [this] { accept(direct_, kDirect); });
  }
  if (options_.receiverPort) {
    if (!listen(receiver_, *options_.receiverPort, "receiver", options_.listenAddress, error))
      return false;
    QObject::connect(&receiver_, &QTcpServer::newConnection,
                     [this] { accept(receiver_, kReceiver); });
  }
  if (options_.controlPort) {
    if (!listen(control_, *options_.controlPort, "control", kControlAddress, error))
      return false;
    QObject::connect(&control_, &QTcpServer::newConnection, [this] { accept(control_, kControl); });
  }
  if (world_.modem) {
    pty_ = std::make_unique<PtyPort>();
    // The handlers are set before open(), so no report from the port can find them empty.
    pty_->onReceived = [this](const QByteArray& bytes) {
      catchUp();
      traffic();
      world_.modem->feed(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size()));
      flush();
    };
    pty_->onLineOpened = [this] {
      log("modem", "porta aberta pelo programa");
      world_.modem->lineOpened();
    };
    pty_->onLineClosed = [this] {
      log("modem", "porta fechada pelo programa");
      world_.modem->lineClosed();
      // A call that ends in a call-back is not the end: the panel is about to call.
      if (options_.once && modemWasOnline_ && !world_.modem->callBackPending())
        quit();
    };
    QString why;
    if (!pty_->open(why)) {
      error = "não foi possível criar o pseudo-terminal: " + why.toStdString();
      return false;
    }
    if (!options_.modemLink.empty()) {
      std::error_code ec;
      const std::filesystem::path link(options_.modemLink);
      // Clears a link left by an earlier run. Anything else at that path stays, and create_symlink
      // then fails and gives the reason; it also overwrites ec, so earlier results do not count.
      if (std::filesystem::is_symlink(link, ec))
        std::filesystem::remove(link, ec);
      std::filesystem::create_symlink(pty_->slavePath().toStdString(), link, ec);
      if (ec) {
        error = "não foi possível criar o link " + options_.modemLink + ": " + ec.message();
        return false;
      }
    }
    say("modem " + pty_->slavePath().toStdString());
  }
  tick_.start();
  say("ready");
  return true;
}

void SimServer::accept(QTcpServer& server, int kind) {
  // One signal may stand for several waiting connections, so the queue is emptied here.
  while (QTcpSocket* socket = server.nextPendingConnection()) {
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Connection c;
    c.socket = socket;
    const std::string peer =
        socket->peerAddress().toString().toStdString() + ":" + std::to_string(socket->peerPort());
    if (kind == kDirect && directSessionOpen()) {
      // As a panel's network module: one session at a time; a second caller does not end
      // the session in progress.
      log("tcp", "conexão de " + peer + " recusada: há uma sessão em andamento");
      // No handler is connected to this socket yet, so a refused caller does not end a --once run.
      socket->abort();
      socket->deleteLater();
      continue;
    }
    if (kind == kDirect) {
      c.direct = std::make_unique<FrameStream>(*world_.main);
      if (!options_.quiet)
        c.direct->log = [this](const std::string& t) { log("tcp", t); };
      log("tcp", "conexão de " + peer);
    } else if (kind == kReceiver) {
      c.receiver = std::make_unique<ReceiverSession>(world_.receiver);
      if (!options_.quiet)
        c.receiver->log = [this](const std::string& t) { log("receptora", t); };
      log("receptora", "conexão de " + peer);
    } else {
      c.control = std::make_unique<ControlInterpreter>(world_);
    }
    connections_.push_back(std::move(c));
    // The handler keeps this reference, so the container must leave its elements in place when
    // others are added or removed. It is taken after the move into the list, since c itself is
    // gone at the end of the pass.
    Connection& stored = connections_.back();
    QObject::connect(socket, &QTcpSocket::readyRead, [this, &stored] { read(stored); });
    QObject::connect(socket, &QTcpSocket::disconnected, [this, socket, kind] {
      if (kind != kControl)
        log(kind == kDirect ? "tcp" : "receptora", "conexão encerrada");
      drop(socket);
      if (options_.once && kind != kControl)
        quit();
    });
    traffic();
  }
}

// A dropped connection stays in the list for a moment, and a late signal for it is ignored.
void SimServer::read(Connection& c) {
  if (c.closed)
    return;
  catchUp();
  const QByteArray bytes = c.socket->readAll();
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  const auto size = static_cast<std::size_t>(bytes.size());
  if (c.control) {
    // Commands may arrive in pieces: "zone 3 op" waits here until "en" and the newline complete
    // it, and one read may also hold several commands. This branch does not call traffic(), so a
    // command does not by itself put off the idle exit.
    c.controlLine += bytes;
    for (qsizetype nl; (nl = c.controlLine.indexOf('\n')) >= 0;) {
      const std::string line = c.controlLine.left(nl).trimmed().toStdString();
      c.controlLine.remove(0, nl + 1);
      c.socket->write(QByteArray::fromStdString(c.control->execute(line) + "\n"));
      if (!withinBound(c))
        return;
      // The answer is pushed to the socket first, because quitting may end the event loop before
      // it would be written.
      if (c.control->quitRequested()) {
        c.socket->flush();
        quit();
        return;
      }
    }
    if (c.controlLine.size() > 4096)
      c.controlLine.clear();  // no line that long is a command
    flush();                  // a command may have made a reply due (hang-up text, ring)
    return;
  }
  traffic();
  if (c.direct)
    c.direct->feed(data, size);
  if (c.receiver)
    c.receiver->feed(data, size);
  flush(c);
}

// Being connected is not enough to block a newcomer: the stream must hold a session, or the modem
// must be online with the main panel logged in.
bool SimServer::directSessionOpen() const {
  for (const auto& c : connections_) {
    if (!c.closed && c.direct && c.direct->holdsSession())
      return true;
  }
  // The modem's call is a session with the same panel.
  return world_.modem && world_.modem->state() == ModemCore::State::Online &&
         world_.main->loggedIn();
}

// Returns false once the connection is closed, and the caller must then stop writing to it.
// Exactly 262144 unsent bytes are still allowed.
bool SimServer::withinBound(Connection& c) {
  if (c.socket->bytesToWrite() <= kMaxUnreadBytes)
    return true;
  log(c.control ? "controle" : c.direct ? "tcp" : "receptora",
      "o programa não lê o que recebe: conexão encerrada");
  c.socket->abort();
  drop(c.socket);
  return false;
}

void SimServer::drop(QTcpSocket* socket) {
  // Removed later: the socket may be closing from inside one of its own calls. A session
  // it held ends now, so that the next connection is not refused for it.
  for (auto& c : connections_) {
    if (c.socket != socket)
      continue;
    c.closed = true;
    if (c.direct)
      c.direct->release();
    if (c.receiver)
      c.receiver->release();
  }
  // The delay also protects loops: flush() may drop a connection while walking the list, and
  // erasing it there would break the iteration. With tick_ as the context, Qt discards the call if
  // the timer is destroyed first.
  QMetaObject::invokeMethod(
      &tick_,
      [this, socket] {
        connections_.remove_if([socket](const Connection& c) { return c.socket == socket; });
        socket->deleteLater();
      },
      Qt::QueuedConnection);
}

// Passes on the time elapsed since the last call, so the world and the streams move by equal
// steps: from 1000 to 1007 each advances 7 ms. It runs before input is fed, so that replies are
// timed from the arrival and not from the last tick.
void SimServer::catchUp() {
  const auto now = static_cast<std::uint64_t>(clock_.elapsed());
  const std::uint64_t delta = now - lastMs_;
  lastMs_ = now;
  if (delta == 0)
    return;
  world_.advance(delta);
  for (auto& c : connections_) {
    if (c.direct)
      c.direct->advance(delta);
    if (c.receiver)
      c.receiver->advance(delta);
  }
}

void SimServer::traffic() {
  lastTrafficMs_ = lastMs_;
}

// Output is taken before the close request is acted on, so a last reply is written ahead of the
// disconnect. Chunks are flushed one by one to keep a split reply in separate writes.
void SimServer::flush(Connection& c) {
  if (c.closed)
    return;
  std::vector<std::vector<std::uint8_t>> chunks;
  bool close = false;
  if (c.direct) {
    chunks = c.direct->takeOutput();
    close = c.direct->closeRequested();
  } else if (c.receiver) {
    chunks = c.receiver->takeOutput();
    close = c.receiver->closeRequested();
  }
  for (const auto& chunk : chunks) {
    c.socket->write(toQt(chunk));
    c.socket->flush();
    if (!withinBound(c))
      return;
  }
  if (!chunks.empty())
    traffic();
  // The request can still stand on later ticks while the socket is closing; the state test keeps
  // the message and the disconnect from being repeated.
  if (close && c.socket->state() == QAbstractSocket::ConnectedState) {
    log(c.direct ? "tcp" : "receptora", "fechando a conexão (falha programada)");
    c.socket->disconnectFromHost();
  }
}

void SimServer::flush() {
  for (auto& c : connections_)
    flush(c);
  if (world_.modem && pty_) {
    // Remembered for the --once test made when the line closes: opening and closing the port
    // without a call does not end the run.
    if (world_.modem->state() == ModemCore::State::Online)
      modemWasOnline_ = true;
    const auto out = world_.modem->takeOutput();
    if (!out.empty()) {
      pty_->write(toQt(out));
      traffic();
    }
  }
}

// Several paths can ask for the end, such as a control command and then a closing socket, but
// onQuit is called at most once.
void SimServer::quit() {
  if (quitting_)
    return;
  quitting_ = true;
  if (onQuit)
    onQuit();
}

}  // namespace zelvox::sim
