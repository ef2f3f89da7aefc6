// The zelvox-panel-sim executable seen from outside: a small client in the test talks to it
// through real loopback sockets and a real pseudo-terminal.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <random>

#include "link/relay_frame.h"
#include "link/relay_reassembler.h"
#include "link/serial_framing.h"
#include "sim_test_util.h"

namespace zelvox::sim {
namespace {

using testing::Bytes;
using testing::packet;
using Clock = std::chrono::steady_clock;

// Generous guard for anything awaited: it only bounds a failing test.
constexpr int kWaitMs = 5000;

// Clamped at 0 because poll() takes a negative time-out as "wait for ever". The cast drops
// fractions, so with less than 1 ms left the deadline counts as reached.
int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads what is available on fd within ms; empty on time-out, nullopt on end of stream.
std::optional<Bytes> readSome(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  // A time-out and a failed poll() both give an empty result, so callers loop until their own
  // deadline instead of taking one empty read as the end.
  if (::poll(&p, 1, ms) <= 0)
    return Bytes{};
  std::uint8_t buf[4096];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  // A read error counts as end of stream too, so callers have only one way of seeing that the peer
  // is gone.
  if (n <= 0)
    return std::nullopt;
  return Bytes(buf, buf + n);
}

// The simulator as a child process; its service lines are read from its standard output.
class SimProcess {
 public:
  // Starts the program and blocks until it prints "ready", its output ends or kWaitMs passes. A
  // failure to start is not reported here: ready() stays false, and the maps and ids keep their
  // defaults.
  explicit SimProcess(std::vector<std::string> args) {
    int out[2];
    if (::pipe(out) != 0)
      return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      const int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, STDERR_FILENO);
      ::close(out[0]);
      // The pointers refer to the strings in exe and args, so both must stay alive and unchanged
      // until execv() has copied them.
      std::vector<char*> argv;
      std::string exe = ZELVOX_PANEL_SIM_PATH;
      argv.push_back(exe.data());
      for (auto& a : args)
        argv.push_back(a.data());
      // execv() needs the null at the end of the list. It returns only on failure; _exit() then
      // ends the child without flushing the stdio buffers it inherited from the test.
      argv.push_back(nullptr);
      ::execv(exe.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // With the parent's copy of the write end closed, end of file arrives when the child exits, so
    // a program that never gets ready ends the loop below before the deadline.
    out_ = out[0];
    std::string pending;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!ready_ && remainingMs(deadline) > 0) {
      auto got = readSome(out_, remainingMs(deadline));
      if (!got)
        break;
      pending.append(got->begin(), got->end());
      // One read may hold several lines or part of one. Complete lines are taken off the front and
      // the rest waits in pending for the next read.
      for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        if (line == "ready")
          ready_ = true;
        const auto space = line.find(' ');
        if (space != std::string::npos)
          services_[line.substr(0, space)] = line.substr(space + 1);
      }
    }
  }
  // Asks a child that still runs to stop, then waits for it without a limit, so no process or
  // zombie outlives its test.
  ~SimProcess() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0)
      ::close(out_);
  }
  bool ready() const { return ready_; }
  // Takes the digits after the last colon, so the address in front may have any form. An
  // unannounced service gives 0; a value that is not a number makes std::stoi throw.
  std::uint16_t port(const std::string& service) const {
    auto it = services_.find(service);
    if (it == services_.end())
      return 0;
    return static_cast<std::uint16_t>(std::stoi(it->second.substr(it->second.rfind(':') + 1)));
  }
  std::string modemPath() const {
    auto it = services_.find("modem");
    return it == services_.end() ? std::string() : it->second;
  }
  // Waits for the process to end by itself; its exit status, or -1 if it is still running.
  int waitExit(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    // Checks at least once, even with a wait of 0, and then about every 10 ms.
    do {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // Once waitpid() has collected the child, its id may be given to another process. The flag
        // keeps the destructor from signalling that id.
        exited_ = true;
        // Death by a signal is reported as 128, so it can't pass for a clean exit with status 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      }
      ::usleep(10'000);
    } while (remainingMs(deadline) > 0);
    return -1;
  }

 private:
  pid_t pid_ = -1;
  // Read end of the child's standard output. It stays open until the destructor, because a later
  // write by the child to a pipe without a reader would fail or raise SIGPIPE.
  int out_ = -1;
  bool ready_ = false;
  bool exited_ = false;
  std::map<std::string, std::string> services_;
};

// One loopback connection, used either for relay frames or for text lines. Both kinds of reading
// take bytes from the same socket but keep their leftovers in different places, so a client should
// stick to one kind.
class TcpClient {
 public:
  explicit TcpClient(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect is only remembered here. Tests that do not ask connected() notice it when
    // their first send or read fails.
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    // Without TCP_NODELAY the kernel could hold back a small frame until earlier data is
    // acknowledged, which would blur the timing tests.
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~TcpClient() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  bool connected() const { return connected_; }
  void send(const Bytes& b) {
    // A failed ASSERT returns from this method only; the calling test goes on. MSG_NOSIGNAL turns
    // a write to a closed connection into an error instead of a SIGPIPE that would kill the test
    // program.
    ASSERT_EQ(::send(fd_, b.data(), b.size(), MSG_NOSIGNAL), ssize_t(b.size()));
  }
  void send(const std::string& s) { send(Bytes(s.begin(), s.end())); }
  // The next frames, as many as arrive until count is reached or the wait ends.
  std::vector<Bytes> frames(std::size_t count, int ms = kWaitMs) {
    std::vector<Bytes> got;
    // One deadline covers the whole call, so frames that trickle in do not extend the wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < count) {
      for (auto& f : reassembler_.feed(Bytes{}))
        got.push_back(f);
      if (got.size() >= count || remainingMs(deadline) == 0)
        break;
      auto bytes = readSome(fd_, remainingMs(deadline));
      if (!bytes) {
        // Remembered so that closedByPeer() can answer at once after the end of stream was met
        // here.
        closed_ = true;
        break;
      }
      // Everything a read completes is returned, even beyond count: if two frames arrive together,
      // frames(1) returns both. Comparing the result with a single expected frame therefore also
      // catches an extra one in the same read.
      for (auto& f : reassembler_.feed(*bytes))
        got.push_back(f);
    }
    return got;
  }
  // One read's worth of bytes (frames it completes are kept for frames()).
  std::optional<Bytes> readOnce(int ms = kWaitMs) {
    // The bytes also go to the reassembler, so a frame cut short by this read can be finished by a
    // later frames() call.
    auto bytes = readSome(fd_, ms);
    if (bytes)
      for (auto& f : reassembler_.feed(*bytes))
        early_.push_back(f);
    return bytes;
  }
  bool closedByPeer(int ms = kWaitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    // Data that arrives before the end of stream is thrown away and never reaches the reassembler,
    // so this belongs after the last frames() call on a client.
    while (!closed_ && remainingMs(deadline) > 0)
      if (!readSome(fd_, remainingMs(deadline)))
        closed_ = true;
    return closed_;
  }
  std::string line(int ms = kWaitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (text_.find('\n') == std::string::npos && remainingMs(deadline) > 0) {
      auto b = readSome(fd_, remainingMs(deadline));
      if (!b)
        break;
      text_.append(b->begin(), b->end());
    }
    const auto nl = text_.find('\n');
    // No complete line in time gives an empty string, the same as an empty line would. A partial
    // line stays in text_ and can be completed by the next call.
    if (nl == std::string::npos)
      return {};
    std::string l = text_.substr(0, nl);
    text_.erase(0, nl + 1);
    return l;
  }
  // Sends one command and waits for its answer line. The wait is what orders the two sockets: a
  // fault set here is in place before the test sends its next ping on another connection.
  std::string command(const std::string& c) {
    send(c + "\n");
    return line();
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  link::RelayFrameReassembler reassembler_;
  std::vector<Bytes> early_;
  std::string text_;
};

// The program's side of the simulated modem. Modem words and binary packets share one byte stream,
// so each byte read goes both into text_ and through the deframer, whichever of the two the caller
// is waiting for.
class PtyClient {
 public:
  explicit PtyClient(const std::string& path) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, where a
    // hang-up would send it signals.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd_ < 0)
      return;
    // Raw mode switches off echo, line buffering and the translation of carriage returns, which
    // would otherwise change or hold back packet bytes.
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd_, TCSANOW, &t);
  }
  ~PtyClient() { close(); }
  void close() {
    if (fd_ >= 0)
      ::close(fd_);
    // Resetting the descriptor lets a test call close() itself and the destructor call it again
    // without closing a number that has been reused.
    fd_ = -1;
  }
  bool open() const { return fd_ >= 0; }
  void send(const Bytes& b) { ASSERT_EQ(::write(fd_, b.data(), b.size()), ssize_t(b.size())); }
  void send(const std::string& s) { send(Bytes(s.begin(), s.end())); }
  // Reads until the received text contains what, or the wait ends; returns all of it.
  std::string waitFor(const std::string& what, int ms = kWaitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (text_.find(what) == std::string::npos && remainingMs(deadline) > 0) {
      auto b = readSome(fd_, remainingMs(deadline));
      if (!b)
        break;
      text_.append(b->begin(), b->end());
      // A packet can arrive in the same read as the awaited word. Feeding the deframer here keeps
      // it for the next packets() call.
      for (auto c : *b)
        if (auto p = deframer_.feed(c))
          packets_.push_back(*p);
    }
    std::string all = text_;
    // On a match all the text is dropped, including what followed the match, so a later wait for
    // the same word needs a new one. Without a match the text is kept and the next call searches
    // it again.
    if (all.find(what) != std::string::npos)
      text_.clear();
    return all;
  }
  std::vector<Bytes> packets(std::size_t count, int ms = kWaitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (packets_.size() < count && remainingMs(deadline) > 0) {
      auto b = readSome(fd_, remainingMs(deadline));
      if (!b)
        break;
      text_.append(b->begin(), b->end());
      for (auto c : *b)
        if (auto p = deframer_.feed(c))
          packets_.push_back(*p);
    }
    // Hands out all packets collected so far, possibly more than count, and drops the text as
    // well: a following waitFor() sees only what arrives from now on. A moved-from vector has no
    // defined content, hence the clear().
    auto out = std::move(packets_);
    packets_.clear();
    text_.clear();
    return out;
  }

 private:
  int fd_ = -1;
  std::string text_;
  link::SerialDeframer deframer_;
  std::vector<Bytes> packets_;
};

// A route to a panel: send a request packet, get the reply packet (or nothing).
struct Route {
  // Takes the packet without its checksum framing; each route wraps it for its own medium. The
  // functions hold a reference to their client, which must outlive the route.
  std::function<void(const Bytes&)> send;
  std::function<std::optional<Bytes>()> reply;
};

// Wraps a packet as a data frame and unwraps the answer. Silence, a frame that doesn't parse, one
// that isn't data and one with a bad check byte all give nullopt, so a caller can't tell them
// apart.
Route overTcp(TcpClient& c) {
  return {[&c](const Bytes& p) { c.send(*link::buildDataFrame(packet(p))); },
          [&c]() -> std::optional<Bytes> {
            auto f = c.frames(1);
            if (f.empty())
              return std::nullopt;
            auto parsed = link::parseRelayFrame(f[0]);
            if (!parsed || !parsed->isData() || !parsed->checkByteGood)
              return std::nullopt;
            return parsed->body;
          }};
}

// The same contract over the serial line, where the client's deframer has already cut the packets
// out of the stream.
Route overModem(PtyClient& m) {
  return {[&m](const Bytes& p) { m.send(link::frameSerial(packet(p))); },
          [&m]() -> std::optional<Bytes> {
            auto p = m.packets(1);
            if (p.empty())
              return std::nullopt;
            return p[0];
          }};
}

// Ping, login, a block write read back, and status, as the program does them.
void pingLoginReadWriteStatus(const Route& r) {
  // The steps build on each other, since the read checks what the write stored. A failed ASSERT
  // leaves this function but not the test that called it.
  r.send(link::pingRequest());
  auto reply = r.reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, packet({0x01, 0x90}));

  r.send(link::loginRequest({0x5A, 0x24, 0x13}));
  reply = r.reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[1], 'P');

  // The pattern repeats 02 03 04, so the first three bytes differ and a shifted read would show.
  // 33 bytes are written, one more than the read below asks for.
  Bytes block(33);
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<std::uint8_t>(0x02 + i % 3);
  r.send(*link::memoryWriteRequest(0x13, 0x0300, block));
  reply = r.reply();
  ASSERT_TRUE(reply);
  // The write is acknowledged with its address: 0x0300 comes back as the bytes 03 00.
  EXPECT_EQ(*reply, packet({0x03, 0x93, 0x03, 0x00}));

  r.send(*link::memoryReadRequest(0x0300, 32));
  reply = r.reply();
  ASSERT_TRUE(reply);
  // Two bytes come before the data and two after it, which makes 36 for a read of 32.
  ASSERT_EQ(reply->size(), 32u + 4);
  EXPECT_EQ((*reply)[1], 0x92);
  // The slice drops those four bytes, and end() - 1 leaves out the 33rd byte that was written but
  // not read.
  EXPECT_EQ(Bytes(reply->begin() + 2, reply->end() - 2), Bytes(block.begin(), block.end() - 1));

  r.send(link::statusRequest());
  reply = r.reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[0], 26);
  EXPECT_EQ((*reply)[1], 0x97);
  EXPECT_EQ((*reply)[2], 0x10);  // model
  EXPECT_EQ((*reply)[3], 0x16);  // firmware
}

// Starts the simulator with the options each test adds. In the tests the returned object is
// declared before the clients, so it is destroyed after them and the process outlives their
// connections.
class Sim : public ::testing::Test {
 protected:
  std::unique_ptr<SimProcess> start(std::vector<std::string> extra) {
    // Port 0 lets the system pick a free port, so test runs do not collide; port() then finds the
    // chosen one in the service lines. Options in extra follow these and can override them, as
    // "--no-tcp" does.
    std::vector<std::string> args{"--tcp", "0", "--control", "0", "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto sim = std::make_unique<SimProcess>(args);
    EXPECT_TRUE(sim->ready());
    return sim;
  }
};

TEST_F(Sim, DirectRouteAnswersPingLoginReadWriteStatus) {
  auto sim = start({});
  TcpClient c(sim->port("tcp"));
  ASSERT_TRUE(c.connected());
  pingLoginReadWriteStatus(overTcp(c));
  TcpClient control(sim->port("control"));
  // 768 is 0x0300, where the helper wrote its block, so the control port confirms the write by a
  // second path.
  EXPECT_EQ(control.command("peek 768 3"), "ok 02 03 04");
}

TEST_F(Sim, ReceiverAnswersConnectedAndNotConnectedAccountsPerMedium) {
  auto sim = start({"--receiver", "0", "--account", "1B2C:E", "--account", "2000:G", "--account",
                    "3000:H", "--account", "4000:E:offline", "--account", "5000:H:refuse"});
  struct Case {
    std::string account;
    char medium;
    std::uint8_t query;
    std::uint8_t attach;
  };
  // An account answers 1 only on its own medium. "offline" gives 0 to both requests, while
  // "refuse" admits to being connected (1) but turns down the attach (0). 7777 was never
  // configured.
  const Case cases[] = {
      {"1B2C", 'E', 1, 1}, {"1B2C", 'G', 0, 0}, {"2000", 'E', 0, 0},
      {"2000", 'G', 1, 1}, {"2000", 'H', 0, 0}, {"3000", 'H', 1, 1},
      {"4000", 'E', 0, 0}, {"5000", 'H', 1, 0}, {"7777", 'E', 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account + " " + c.medium);
    TcpClient rx(sim->port("receiver"));
    ASSERT_TRUE(rx.connected());
    rx.send(link::openingRequestFrame());
    auto f = rx.frames(1);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0], (Bytes{0x02, 0xE0, 0x01, 0x1C}));
    for (std::uint8_t type : {std::uint8_t{0xE3}, std::uint8_t{0xE4}}) {
      // The query 0xE3 goes first and the attach 0xE4 follows on the same connection, so both
      // columns of a case are checked against one receiver session.
      rx.send(link::withCheckByte(*link::accountRequest(type, c.medium, c.account)));
      f = rx.frames(1);
      ASSERT_EQ(f.size(), 1u);
      const auto parsed = link::parseRelayFrame(f[0]);
      ASSERT_TRUE(parsed && parsed->checkByteGood);
      EXPECT_EQ(parsed->type, type);
      EXPECT_EQ(parsed->body, Bytes{type == 0xE3 ? c.query : c.attach});
    }
  }
}

TEST_F(Sim, ReceiverRelaysToTheAttachedPanel) {
  auto sim = start({"--account", "1B2C:G", "--receiver", "0"});
  TcpClient rx(sim->port("receiver"));
  rx.send(link::openingRequestFrame());
  // The answer to the opening has to be taken off the stream here, or the next frames(1) would
  // return it in place of the attach answer.
  rx.frames(1);
  // The lower-case "1b2c" must reach the account configured as "1B2C".
  rx.send(link::withCheckByte(*link::accountRequest(0xE4, 'G', "1b2c")));
  ASSERT_EQ(rx.frames(1).size(), 1u);
  pingLoginReadWriteStatus(overTcp(rx));
  // The account's panel is not the direct route's panel.
  TcpClient control(sim->port("control"));
  EXPECT_EQ(control.command("peek 768 3"), "ok 00 00 00");
  EXPECT_EQ(control.command("select 1B2C"), "ok");
  EXPECT_EQ(control.command("peek 768 3"), "ok 02 03 04");
}

TEST_F(Sim, ModemAnswersInitDialAndCarriesPackets) {
  auto sim = start({"--modem", "--dial-delay", "50"});
  PtyClient m(sim->modemPath());
  ASSERT_TRUE(m.open());
  // In the Hayes command set Q0 turns result codes on, V1 makes them words and E0 stops the echo.
  // waitFor() depends on the words.
  m.send(std::string("ATQ0V1E0\r"));
  EXPECT_NE(m.waitFor("OK").find("OK"), std::string::npos);
  m.send(std::string("ATDT5551234\r"));
  EXPECT_NE(m.waitFor("CONNECT").find("CONNECT"), std::string::npos);
  pingLoginReadWriteStatus(overModem(m));

  // Closing the port hangs up: the modem is back in command mode.
  m.close();
  TcpClient control(sim->port("control"));
  std::string status;
  // The simulator notices the closed port in its own time, so the status is polled up to 100
  // times, 20 ms apart, instead of being read once.
  for (int i = 0; i < 100 && status.find("modem=command") == std::string::npos; ++i) {
    status = control.command("status");
    ::usleep(20'000);
  }
  EXPECT_NE(status.find("modem=command"), std::string::npos);
}

TEST_F(Sim, ModemHangsUpWhenThePortIsClosedEvenIfItIsOpenedAgainAtOnce) {
  // The program closes its port and opens it again right away after every modem session: a
  // modem drops the call when the port closes, so the new holder finds it in command mode.
  auto sim = start({"--modem", "--dial-delay", "50"});
  auto m = std::make_unique<PtyClient>(sim->modemPath());
  m->send(std::string("ATE0\r"));
  m->waitFor("OK");
  m->send(std::string("ATDT1\r"));
  ASSERT_NE(m->waitFor("CONNECT").find("CONNECT"), std::string::npos);
  m->close();
  m = std::make_unique<PtyClient>(sim->modemPath());
  ASSERT_TRUE(m->open());
  m->send(std::string("ATQ0V1E0\r"));
  EXPECT_NE(m->waitFor("OK").find("OK"), std::string::npos);
  m->send(std::string("ATDT1\r"));
  ASSERT_NE(m->waitFor("CONNECT").find("CONNECT"), std::string::npos);
  pingLoginReadWriteStatus(overModem(*m));
}

TEST_F(Sim, ModemCallBackHangsUpRingsAndConnects) {
  auto sim =
      start({"--modem", "--dial-delay", "50", "--callback-delay", "300", "--login-answer", "C"});
  auto m = std::make_unique<PtyClient>(sim->modemPath());
  m->send(std::string("ATE0\r"));
  m->waitFor("OK");
  m->send(std::string("ATDT1\r"));
  m->waitFor("CONNECT");
  const Route r = overModem(*m);
  r.send(link::loginRequest({0x5A, 0x24, 0x13}));
  auto reply = r.reply();
  ASSERT_TRUE(reply);
  // 'C' announces the call-back: the simulator then drops the line and rings after the 300 ms
  // given above.
  EXPECT_EQ((*reply)[1], 'C');
  EXPECT_NE(m->waitFor("NO CARRIER").find("NO CARRIER"), std::string::npos);

  // The program closes and reopens its port, as it does after every modem session.
  m = std::make_unique<PtyClient>(sim->modemPath());
  m->send(std::string("ATQ0V1E0\r"));
  const std::string t = m->waitFor("CONNECT");
  const auto ring = t.find("RING");
  ASSERT_NE(ring, std::string::npos);
  // Searching from the position of RING proves the order: a CONNECT that came before the ring
  // would not count.
  EXPECT_NE(t.find("CONNECT", ring), std::string::npos);
  // A new route is needed because the old one refers to the client that was just replaced.
  const Route back = overModem(*m);
  back.send(link::loginRequest({0x5A, 0x24, 0x13}));
  reply = back.reply();
  ASSERT_TRUE(reply);
  // The login after the call-back is accepted with 'P', although the forced answer 'C' is still on
  // the command line.
  EXPECT_EQ((*reply)[1], 'P');
}

TEST_F(Sim, ModemFaultsNoCarrierOnDialAndMidSession) {
  auto sim = start({"--modem", "--dial-delay", "50"});
  TcpClient control(sim->port("control"));
  PtyClient m(sim->modemPath());
  m.send(std::string("ATE0\r"));
  m.waitFor("OK");
  EXPECT_EQ(control.command("dial nocarrier on"), "ok");
  m.send(std::string("ATDT1\r"));
  EXPECT_NE(m.waitFor("NO CARRIER").find("NO CARRIER"), std::string::npos);
  // Unlike the fault below, this one lasts until it is switched off, so the next dial would fail
  // without this line.
  control.command("dial nocarrier off");
  m.send(std::string("ATDT1\r"));
  m.waitFor("CONNECT");
  EXPECT_EQ(control.command("fault nocarrier"), "ok");
  // The armed fault strikes on the next request, so the ping is what makes the line drop.
  m.send(link::frameSerial(packet(link::pingRequest())));
  const std::string t = m.waitFor("NO CARRIER");
  EXPECT_NE(t.find("NO CARRIER"), std::string::npos);
  // 0x90 is the code in a ping reply. t holds all that arrived since CONNECT, so its absence shows
  // the ping went unanswered.
  EXPECT_EQ(t.find('\x90'), std::string::npos);  // no reply came first
  // hangup from the control port does the same during a call.
  m.send(std::string("ATDT1\r"));
  m.waitFor("CONNECT");
  EXPECT_EQ(control.command("hangup"), "ok");
  EXPECT_NE(m.waitFor("NO CARRIER").find("NO CARRIER"), std::string::npos);
}

// All blocks share one simulator, so a lasting fault has to be switched off at the end of its
// block, while counted and one-shot faults use themselves up. Each block's client closes at the
// closing brace, before the next one connects.
TEST_F(Sim, EachTcpFaultDoesWhatItSays) {
  auto sim = start({});
  TcpClient control(sim->port("control"));
  const Bytes ping = *link::buildDataFrame(packet(link::pingRequest()));
  const Bytes pingReply = *link::buildDataFrame(packet({0x01, 0x90}));

  {  // drop: the next reply does not come, the one after does.
    TcpClient c(sim->port("tcp"));
    control.command("fault dropnext 1");
    c.send(ping);
    // Proving silence costs the full wait, hence 300 ms instead of kWaitMs.
    EXPECT_TRUE(c.frames(1, 300).empty());
    c.send(ping);
    EXPECT_EQ(c.frames(1), std::vector<Bytes>{pingReply});
  }
  {  // corrupt: a frame whose packet checksum is wrong.
    TcpClient c(sim->port("tcp"));
    control.command("fault corruptnext 1");
    c.send(ping);
    auto f = c.frames(1);
    ASSERT_EQ(f.size(), 1u);
    const auto parsed = link::parseRelayFrame(f[0]);
    // The outer relay frame must still parse; only the packet inside it is damaged.
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(link::checksumGood(parsed->body));
  }
  {  // delay: nothing for a while, then the reply.
    TcpClient c(sim->port("tcp"));
    control.command("fault delay 600");
    c.send(ping);
    EXPECT_TRUE(c.frames(1, 200).empty());
    // No second ping is sent: this is the answer to the first one, which the 600 ms delay held
    // back past the 200 ms wait.
    EXPECT_EQ(c.frames(1), std::vector<Bytes>{pingReply});
    control.command("fault delay 0");
  }
  {  // split: the first read holds only part of the frame.
    TcpClient c(sim->port("tcp"));
    control.command("fault splitms 300");
    control.command("fault split on");
    c.send(ping);
    auto first = c.readOnce();
    ASSERT_TRUE(first);
    EXPECT_LT(first->size(), pingReply.size());
    // The reassembler kept the first part from readOnce(), so the rest completes the original
    // frame.
    EXPECT_EQ(c.frames(1), std::vector<Bytes>{pingReply});
    control.command("fault split off");
  }
  {  // merge: two frames where one was asked for.
    TcpClient c(sim->port("tcp"));
    control.command("fault merge on");
    c.send(ping);
    EXPECT_EQ(c.frames(2).size(), 2u);
    control.command("fault merge off");
  }
  {  // flood: unsolicited frames after the reply.
    TcpClient c(sim->port("tcp"));
    control.command("fault flood 60");
    c.send(ping);
    // One reply and 60 unsolicited frames make 61.
    EXPECT_EQ(c.frames(61).size(), 61u);
  }
  {  // duplicate: the reply, then its copy (right behind it or up to 300 ms later).
    TcpClient c(sim->port("tcp"));
    control.command("fault duplicatems 300");
    control.command("fault duplicate 1");
    c.send(ping);
    EXPECT_EQ(c.frames(2), (std::vector<Bytes>{pingReply, pingReply}));
    control.command("fault duplicate 0");
  }
  {  // late: nothing for a while (the hold is 600 to 1200 ms), then the reply.
    TcpClient c(sim->port("tcp"));
    control.command("fault latems 600");
    control.command("fault late 1");
    c.send(ping);
    EXPECT_TRUE(c.frames(1, 200).empty());
    EXPECT_EQ(c.frames(1), std::vector<Bytes>{pingReply});
    control.command("fault late 0");
  }
  {  // stray: frames nobody asked for, on a connection that sends nothing. They keep
     // coming, so a late read may complete more than three at once.
    TcpClient c(sim->port("tcp"));
    control.command("fault stray 50");
    EXPECT_GE(c.frames(3).size(), 3u);
    control.command("fault stray 0");
  }
  {  // silent: no reply at all.
    TcpClient c(sim->port("tcp"));
    control.command("fault silent on");
    c.send(ping);
    EXPECT_TRUE(c.frames(1, 300).empty());
    control.command("fault silent off");
  }
  {  // close: the connection is closed instead of an answer.
    TcpClient c(sim->port("tcp"));
    control.command("fault close");
    c.send(ping);
    // frames() stops early here because it meets the end of stream, which it records for
    // closedByPeer().
    EXPECT_TRUE(c.frames(1).empty());
    EXPECT_TRUE(c.closedByPeer());
  }
  {  // a drop fraction from the command line: about half over many requests
    TcpClient c(sim->port("tcp"));
    control.command("fault drop 0.5");
    for (int i = 0; i < 200; ++i)
      c.send(ping);
    // About 100 of 200 replies are expected, with a standard deviation of about 7. The bounds 60
    // and 140 lie more than five deviations away, so chance alone hardly ever fails the test. With
    // replies missing, the call lasts its full second.
    const auto got = c.frames(200, 1000).size();
    EXPECT_GT(got, 60u);
    EXPECT_LT(got, 140u);
    control.command("fault clear");
  }
}

TEST_F(Sim, RandomBytesOnEveryRouteLeaveItAnswering) {
  auto sim = start({"--modem", "--dial-delay", "50", "--receiver", "0", "--account", "1B2C:E"});
  // The fixed seed gives the same byte sequence on each run, so a failure can be repeated.
  std::mt19937 rng(99);
  auto noise = [&rng] {
    // Each burst has 64 to 575 bytes. The round brackets matter: they give the vector's size, not
    // its first element.
    Bytes b(64 + rng() % 512);
    for (auto& x : b)
      x = static_cast<std::uint8_t>(rng());
    return b;
  };
  const Bytes ping = *link::buildDataFrame(packet(link::pingRequest()));
  {
    TcpClient c(sim->port("tcp"));
    for (int i = 0; i < 20; ++i)
      c.send(noise());
  }
  {
    TcpClient rx(sim->port("receiver"));
    for (int i = 0; i < 20; ++i)
      rx.send(noise());
  }
  {
    PtyClient m(sim->modemPath());
    m.send(std::string("ATDT1\r"));
    // Noise is sent only after CONNECT, so it travels as call data and not as modem commands.
    m.waitFor("CONNECT");
    for (int i = 0; i < 20; ++i)
      m.send(noise());
  }
  TcpClient c(sim->port("tcp"));
  c.send(ping);
  EXPECT_EQ(c.frames(1).size(), 1u);
  PtyClient m(sim->modemPath());
  // Opening the port again must find a modem that takes commands, though the last user left it in
  // the middle of a call full of noise.
  m.send(std::string("AT\r"));
  EXPECT_NE(m.waitFor("OK").find("OK"), std::string::npos);
}

TEST_F(Sim, ASessionInProgressOutlivesOtherCallersAndNonReadersAndBadControlCommands) {
  auto sim = start({});
  TcpClient holder(sim->port("tcp"));
  ASSERT_TRUE(holder.connected());
  const Route r = overTcp(holder);
  r.send(link::loginRequest({0x5A, 0x24, 0x13}));
  auto reply = r.reply();
  ASSERT_TRUE(reply);
  ASSERT_EQ((*reply)[1], 'P');

  // Other callers while the session is open are turned away; the session goes on.
  for (int i = 0; i < 200; ++i) {
    TcpClient other(sim->port("tcp"));
    ASSERT_TRUE(other.closedByPeer()) << i;
  }
  // A read that succeeds without a new login shows that the 200 rejected callers did not disturb
  // the holder's session.
  r.send(*link::memoryReadRequest(0x0300, 4));
  reply = r.reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[1], 0x92);

  // The control port's numbers are checked without overflow.
  TcpClient control(sim->port("control"));
  // In 32-bit arithmetic 4294967295 + 2 wraps to 1 and 8190 + 4294967295 wraps to 8189. Both would
  // look like valid ends, so a range check on the plain sum would let them through.
  for (const char* bad : {"peek 4294967295 2", "peek 8190 4294967295", "peek 99999999999999 1"})
    EXPECT_EQ(control.command(bad).rfind("erro", 0), 0u) << bad;
  EXPECT_EQ(control.command("peek 0 1").rfind("ok", 0), 0u);

  // The session's end lets the next caller in. That caller sends pings and reads nothing:
  // it is disconnected once its replies pile up, and the simulator answers the next one.
  r.send(link::logoutRequest());
  // Waiting for the logout reply makes sure the session has ended before the next caller connects;
  // the holder's socket itself stays open.
  ASSERT_TRUE(r.reply());
  {
    // A plain socket is used because its receive buffer has to be made small before connecting.
    // The less the kernel takes in on this side, the sooner replies pile up in the simulator.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    // Five seconds at most per blocked send, so a simulator that stops reading can't hang the
    // test.
    const timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(sim->port("tcp"));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    Bytes pings;
    const Bytes ping = *link::buildDataFrame(packet(link::pingRequest()));
    for (int i = 0; i < 1000; ++i)
      pings.insert(pings.end(), ping.begin(), ping.end());
    // Sending ends when the simulator hangs up (or the send times out); a loaded machine may
    // take in every ping before the replies pile up, so the hang-up is then awaited without
    // reading anything.
    for (int i = 0; i < 3000; ++i) {  // at most 3 million pings
      if (::send(fd, pings.data(), pings.size(), MSG_NOSIGNAL) <= 0)
        break;
    }
    // POLLRDHUP reports the peer's close without reading. Waiting for end of file by read() would
    // first drain the replies and so remove the very backlog under test.
    pollfd p{fd, POLLRDHUP, 0};
    bool dropped = false;
    for (int waited = 0; waited < 60 && !dropped; ++waited)  // up to a minute
      dropped = ::poll(&p, 1, 1000) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
    ::close(fd);
    EXPECT_TRUE(dropped);
  }
  TcpClient next(sim->port("tcp"));
  next.send(*link::buildDataFrame(packet(link::pingRequest())));
  EXPECT_EQ(next.frames(1).size(), 1u);
}

TEST_F(Sim, OnceEndsWithTheFirstConnectionAndQuitEndsAtOnce) {
  {
    auto sim = start({"--once"});
    {
      TcpClient c(sim->port("tcp"));
      c.send(*link::buildDataFrame(packet(link::pingRequest())));
      // Waits for the reply before the client goes out of scope, so the connection was really
      // served before it closes.
      c.frames(1);
    }
    EXPECT_EQ(sim->waitExit(kWaitMs), 0);
  }
  {
    auto sim = start({"--once", "--no-tcp", "--modem", "--dial-delay", "50"});
    {
      PtyClient m(sim->modemPath());
      m.send(std::string("ATDT1\r"));
      // With TCP switched off the modem call is the one connection that counts, and closing the
      // terminal at the end of this block ends it.
      m.waitFor("CONNECT");
    }
    EXPECT_EQ(sim->waitExit(kWaitMs), 0);
  }
  {
    auto sim = start({});
    TcpClient control(sim->port("control"));
    EXPECT_EQ(control.command("quit"), "ok");
    EXPECT_EQ(sim->waitExit(kWaitMs), 0);
  }
  {
    auto sim = start({"--idle-exit", "200"});
    EXPECT_EQ(sim->waitExit(kWaitMs), 0);
  }
}

// Uses SimProcess directly, because Sim::start() expects a program that gets ready. Both runs end
// by themselves, and the exit status tells them apart: 0 for help, 2 for an unknown option.
TEST(SimCommandLine, HelpExplainsOptionsAndBadOptionsFail) {
  SimProcess help({"--help"});
  EXPECT_FALSE(help.ready());
  EXPECT_EQ(help.waitExit(kWaitMs), 0);
  SimProcess bad({"--frobnicate"});
  EXPECT_EQ(bad.waitExit(kWaitMs), 2);
}

}  // namespace
}  // namespace zelvox::sim
