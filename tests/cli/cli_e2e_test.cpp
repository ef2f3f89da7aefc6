// zelvox-cli end to end: the real executable against zelvox-panel-sim over
// loopback TCP (direct and receiver routes) and a pseudo-terminal (modem).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/cli/file_commands.h"
#include "archive/panel_archive.h"
#include "image/editor_sync.h"
#include "image/kvr_file.h"
#include "settings/password_protector.h"

namespace zelvox::cli {
namespace {

// Both programs are started from the build tree, so they have to be built before this test runs.
const QString kCli = QStringLiteral(ZELVOX_BINARY_DIR "/src/app/cli/zelvox-cli");
const QString kSim = QStringLiteral(ZELVOX_BINARY_DIR "/tools/panel-sim/zelvox-panel-sim");

// The panel memory ranges the three transfers of a backup move.
struct Range {
  // An address is also the offset of the same byte in a .kvr file; the comparisons below rely on
  // that.
  int address;
  int length;
};
// Each pair is a start and a length: {1024, 470} covers bytes 1024 to 1493. Bytes between the
// ranges, such as 699 to 1023, take no part in the comparisons.
constexpr Range kConfiguredRanges[] = {{0, 699}, {1024, 470}, {2048, 3087}, {5888, 187}};

// A file that cannot be opened gives an empty vector, so callers that slice the result check its
// size first.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One simulator process; its services as it announced them on start.
class Simulator {
 public:
  // Starts the simulator and collects its output until "ready". Port 0 leaves the choice of a free
  // port to the simulator's side, and the announced line tells which one it is. If the start
  // fails, services_ stays empty and ready() is false.
  explicit Simulator(QStringList args) {
    args << QStringLiteral("--quiet") << QStringLiteral("--control") << QStringLiteral("0");
    // Standard error goes straight to the test's own, so it cannot mix with the announcements
    // parsed below.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(kSim, args);
    if (!process_.waitForStarted(10000))
      return;
    QByteArray out;
    // The 10 seconds apply to each wait for more output, not to the whole start; a process that
    // ends early also ends the loop.
    while (!out.contains("ready\n") && process_.waitForReadyRead(10000))
      out += process_.readAllStandardOutput();
    for (const QByteArray& line : out.split('\n')) {
      const auto space = line.indexOf(' ');
      if (space > 0)
        services_[line.left(space).toStdString()] = line.mid(space + 1).toStdString();
    }
  }
  ~Simulator() {
    process_.kill();
    // Waiting here means that the process, with its ports and pseudo-terminal, is normally gone
    // when the destructor returns. The test of the vanishing modem depends on this.
    process_.waitForFinished(5000);
  }

  // The constructor itself asks for the control service, so its name is a sign of a completed
  // start whichever routes the test chose.
  bool ready() const { return services_.contains("control"); }
  // "tcp", "receiver", "control": the port; "modem": the device path.
  std::string port(const std::string& service) const {
    const auto it = services_.find(service);
    if (it == services_.end())
      return {};
    return service == "modem" ? it->second : it->second.substr(it->second.rfind(':') + 1);
  }

  // Panel memory read through the control interface: the direct route's
  // panel, or the panel of a receiver account.
  // One control command for a panel ("main" or a receiver account); true on "ok".
  bool command(const std::string& panel, const std::string& line) {
    QTcpSocket control;
    control.connectToHost(QStringLiteral("127.0.0.1"),
                          QString::fromStdString(port("control")).toUShort());
    if (!control.waitForConnected(5000))
      return false;
    QByteArray replies;
    // Both lines go out together. The first reply line belongs to "select" and the second to the
    // command, so two line feeds end the wait.
    control.write(QByteArray::fromStdString("select " + panel + "\n" + line + "\n"));
    while (replies.count('\n') < 2 && control.waitForReadyRead(5000))
      replies += control.readAll();
    // value(1) is an empty array when the second reply did not come, which makes the result false
    // instead of reading out of range.
    return replies.startsWith("ok") && replies.split('\n').value(1).startsWith("ok");
  }

  // Selects the panel and then reads block by block, waiting for each reply before the next
  // request. A refused or unanswered request gives an empty vector, not the blocks read so far, so
  // a comparison with real bytes fails.
  std::vector<std::uint8_t> peek(int address, int length, const std::string& panel = "main") {
    std::vector<std::uint8_t> bytes;
    QTcpSocket control;
    control.connectToHost(QStringLiteral("127.0.0.1"),
                          QString::fromStdString(port("control")).toUShort());
    if (!control.waitForConnected(5000))
      return bytes;
    control.write(QByteArray("select ") + QByteArray::fromStdString(panel) + '\n');
    QByteArray selected;
    while (!selected.contains('\n') && control.waitForReadyRead(5000))
      selected += control.readAll();
    if (!selected.startsWith("ok"))
      return bytes;
    for (int at = address; at < address + length; at += 256) {
      // For peek(0, 699) the blocks are 256, 256 and 187 bytes long, at 0, 256 and 512.
      const int n = std::min(256, address + length - at);
      control.write(QByteArray("peek ") + QByteArray::number(at) + ' ' + QByteArray::number(n) +
                    '\n');
      QByteArray reply;
      while (!reply.contains('\n') && control.waitForReadyRead(5000))
        reply += control.readAll();
      if (!reply.startsWith("ok "))
        return {};
      // The reply "ok 1B 00" loses its first three characters and is split into two hexadecimal
      // bytes.
      for (const QByteArray& hex : reply.mid(3).trimmed().split(' ')) {
        if (!hex.isEmpty())
          bytes.push_back(static_cast<std::uint8_t>(hex.toUInt(nullptr, 16)));
      }
    }
    return bytes;
  }

 private:
  QProcess process_;
  // Filled once by the constructor; a service that was not asked for has no entry, and port()
  // gives an empty string for it.
  std::map<std::string, std::string> services_;
};

struct CliResult {
  // Minus one marks a run that timed out or crashed. It cannot be mistaken for an exit code of the
  // tool, which lies between 0 and 255.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the tool with a temporary folder as its home, settings and data folder. Files left by one
// run are seen by the next run in the same test, which several tests use, and not by other tests.
class CliEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  std::string path(const char* name) const {
    return dir_.filePath(QString::fromUtf8(name)).toStdString();
  }

  // Starts zelvox-cli in `p` with the test's folders for settings, data and home, and
  // `extraEnv` added to its environment.
  void startCli(QProcess& p, const QStringList& args,
                const std::vector<std::pair<QString, QString>>& extraEnv = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    // The panel archive goes below the test's folder, never into the real home.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("HOME"), dir_.path());
    // Logging rules from the developer's shell would add trace lines to the standard error that
    // the tests search and count. A test that wants them passes its own in `extraEnv`, which is
    // inserted after this removal.
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    for (const auto& [name, value] : extraEnv)
      env.insert(name, value);
    p.setProcessEnvironment(env);
    p.start(kCli, args);
  }

  // Runs zelvox-cli; `input` is its standard input, `outFile` (when given) takes its
  // standard output, `extraEnv` is added to its environment.
  CliResult cli(QStringList args, int timeoutMs = 90000, const QByteArray& input = {},
                const QString& outFile = {},
                const std::vector<std::pair<QString, QString>>& extraEnv = {}) {
    QProcess p;
    // With the output sent to a file there is nothing left to read from the process, so `out`
    // stays empty in the result.
    if (!outFile.isEmpty())
      p.setStandardOutputFile(outFile);
    startCli(p, args, extraEnv);
    p.write(input);
    // The tool sees the end of its input even when `input` is empty. Without this, a run that
    // reads its password from there would wait until the timeout.
    p.closeWriteChannel();
    CliResult r;
    if (!p.waitForFinished(timeoutMs)) {
      // A run that took too long is killed and reported with exit code -1 and no output.
      p.kill();
      p.waitForFinished();
      return r;
    }
    // exitCode() has a meaning only after a normal exit, so a crash is turned into -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
  }

  // Follows the layout of the archive's default root when XDG_DATA_HOME is the test's data folder.
  std::filesystem::path archiveOf(const std::string& panel) const {
    return std::filesystem::path(path("data")) / "zelvox" / "panels" / panel;
  }

  // A configuration unlike the factory one in every byte the transfers move,
  // keeping the remote programming password (the simulator logs in with it).
  // An upload writes a file back under the panel's rules, so the file is made
  // as the window would save it: its fields written back once.
  std::string distinctiveKvr() {
    image::ConfigImage image = newConfiguration(3, {});
    // The fixed seed gives the same bytes in each run, and the C++ standard fixes this generator's
    // sequence, so a failure can be repeated on another machine.
    std::mt19937 random(7);
    for (const Range& r : kConfiguredRanges) {
      for (int a = r.address; a < r.address + r.length; ++a) {
        // Bytes 189 to 191 keep their factory values. Random ones there would make the tool's
        // login fail.
        if (a < 189 || a > 191)
          image[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(random());
      }
    }
    // These four bytes lie inside the first range, so they have to be set after the random fill,
    // which would overwrite them.
    for (std::size_t account = 512; account < 516; ++account)
      image[account] = 0x1B;  // the accounts hold hexadecimal digits
    // The ASSERT macros return without a value and cannot be used in a function that returns one,
    // so failures here are only recorded.
    EXPECT_TRUE(image::WriteBackForUpload(image, {true, 0x1E, 0x16}));
    const std::string file = path("distinct.kvr");
    EXPECT_TRUE(image::saveKvr(file, image));
    return file;
  }

  static QStringList q(std::initializer_list<std::string> args) {
    QStringList list;
    for (const std::string& a : args)
      list << QString::fromStdString(a);
    return list;
  }

  // The folder and its contents are deleted when the fixture is destroyed, at the end of each
  // test.
  QTemporaryDir dir_;
};

// One route per case, so that the three (the modem one is the slowest) run side by side.
struct BackupRoute {
  // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  std::vector<std::string> simArgs;
  // A function and not a fixed list, because the port or device path is known only once the
  // simulator is running.
  std::function<QStringList(Simulator&)> cliRoute;
  std::string panel;      // as the control interface names it
  archive::PanelKey key;  // of the panel archive
};

class CliBackupRoute : public CliEndToEnd, public ::testing::WithParamInterface<BackupRoute> {};

// Takes the source file into the first panel, a backup out of it and a restore into the second
// panel. The source, the backup and both memories are then compared range by range, so a failure
// names the leg where the bytes changed.
TEST_P(CliBackupRoute, BackupRestoredIntoASecondPanelGivesTheSameMemory) {
  const BackupRoute& route = GetParam();
  const std::string source = distinctiveKvr();
  QStringList simArgs;
  for (const std::string& a : route.simArgs)
    simArgs << QString::fromStdString(a);
  // The main panel starts from the file; an account's panel gets it restored.
  Simulator from(QStringList(simArgs) << QString::fromStdString(source));
  // Started without the file, so its memory can match the backup only through the restore.
  Simulator to(simArgs);
  ASSERT_TRUE(from.ready() && to.ready());
  if (route.panel != "main") {
    // This restore uses the same archive key as the backup below. Without --no-archive it could
    // leave entries of its own beside the copy that the test looks for.
    const CliResult seed =
        cli(route.cliRoute(from) << "restore" << QString::fromStdString(source) << "--no-archive");
    ASSERT_EQ(seed.exitCode, 0) << seed.err;
  }

  const std::string backup = path("backup.kvr");
  const CliResult b = cli(route.cliRoute(from) << "backup" << QString::fromStdString(backup));
  ASSERT_EQ(b.exitCode, 0) << b.err;
  // The panel archive keeps the same bytes under the route's key.
  const archive::PanelArchive store(path("data") + "/zelvox/panels");
  // Looked up before the restore, which runs under a key of the same archive and may add a newer
  // configuration.
  const auto kept = store.latest(route.key, archive::EntryKind::Config);
  ASSERT_TRUE(kept);
  EXPECT_EQ(readFile(kept->path), readFile(backup));
  const CliResult r = cli(route.cliRoute(to) << "restore" << QString::fromStdString(backup));
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const auto file = readFile(backup);
  const auto original = readFile(source);
  // The slices below reach up to byte 6075 (5888 + 187), so a short file has to stop the test
  // here.
  ASSERT_EQ(file.size(), image::kKvrFileSize);
  EXPECT_EQ(file.back(), 3);  // the panel's model
  for (const Range& range : kConfiguredRanges) {
    const std::vector<std::uint8_t> expected(file.begin() + range.address,
                                             file.begin() + range.address + range.length);
    const std::vector<std::uint8_t> sourceBytes(original.begin() + range.address,
                                                original.begin() + range.address + range.length);
    EXPECT_EQ(expected, sourceBytes) << "backup " << range.address;
    EXPECT_EQ(from.peek(range.address, range.length, route.panel), expected)
        << "from " << range.address;
    EXPECT_EQ(to.peek(range.address, range.length, route.panel), expected)
        << "to " << range.address;
  }
}

// The three routes share one test body. Each case brings the simulator's options, the tool's
// options and the two names of the panel: one for the control interface, one for the archive.
INSTANTIATE_TEST_SUITE_P(
    EveryRoute, CliBackupRoute,
    ::testing::Values(BackupRoute{"direct",
                                  {"--tcp", "0", "--model", "1E"},
                                  [](Simulator& s) {
                                    return QStringList{QStringLiteral("--host"),
                                                       QStringLiteral("127.0.0.1"),
                                                       QStringLiteral("--port"),
                                                       QString::fromStdString(s.port("tcp"))};
                                  },
                                  "main",
                                  {archive::PanelRoute::Host, "127.0.0.1"}},
                      BackupRoute{"receiver",
                                  {"--no-tcp", "--receiver", "0", "--account", "1B2C:E:model=1E"},
                                  [](Simulator& s) {
                                    // The account is typed in lower case while the simulator and
                                    // the archive know it as "1B2C", so the case also covers the
                                    // change to upper case.
                                    return QStringList{QStringLiteral("--account"),
                                                       QStringLiteral("1b2c"),
                                                       QStringLiteral("--receiver"),
                                                       QStringLiteral("127.0.0.1"),
                                                       QStringLiteral("--port"),
                                                       QString::fromStdString(s.port("receiver"))};
                                  },
                                  "1B2C",
                                  {archive::PanelRoute::Account, "1B2C"}},
                      BackupRoute{"modem",
                                  {"--no-tcp", "--modem", "--dial-delay", "50", "--model", "1E"},
                                  [](Simulator& s) {
                                    // The device path is the one the simulator announced. The
                                    // phone number that is dialled is also the key of the archive
                                    // folder.
                                    return QStringList{QStringLiteral("--modem"),
                                                       QString::fromStdString(s.port("modem")),
                                                       QStringLiteral("--phone"),
                                                       QStringLiteral("5551234")};
                                  },
                                  "main",
                                  {archive::PanelRoute::Phone, "5551234"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliEndToEnd, StatusAndOnlineCommands) {
  Simulator sim({"--tcp", "0", "--model", "18", "--mains-failure"});
  ASSERT_TRUE(sim.ready());
  // Quicker ticks: a queued command waits one poll interval for its cycle.
  const QStringList route =
      q({"--host", "127.0.0.1", "--port", sim.port("tcp"), "--timeout-scale", "0.25"});
  const CliResult status = cli(QStringList(route) << "status");
  ASSERT_EQ(status.exitCode, 0) << status.err;
  // Except for the last, these texts end in a line feed, so that "Versão: 1.6" does not also
  // accept a longer number that begins the same way.
  for (const char* line : {"Modelo: KVR 518\n", "Versão: 1.6\n", "Partição A: desativada\n",
                           "Zonas abertas: nenhuma\n", "Falta de rede elétrica"}) {
    EXPECT_NE(status.out.find(line), std::string::npos) << line << "\n" << status.out;
  }

  // A date far in the past cannot come from the computer's clock. The time is five seconds after
  // the minute, which leaves 55 seconds for the next status to show 03:04 even if the panel's
  // clock runs.
  const CliResult clock = cli(QStringList(route) << "set-clock"
                                                 << "2020-01-02T03:04:05");
  ASSERT_EQ(clock.exitCode, 0) << clock.err;
  const CliResult after = cli(QStringList(route) << "status");
  EXPECT_NE(after.out.find("Horário do painel: 03:04\nData do painel: 2/1/2020"), std::string::npos)
      << after.out;

  // Only the exit codes are checked in this loop. The effect of the first command is looked up
  // afterwards in the status, so the later ones must not disarm partition A.
  for (const QStringList& command :
       {q({"arm", "ab"}), q({"bypass", "3", "17"}), q({"bypass", "--none"}), q({"pgm", "1"}),
        q({"siren-off"}), q({"clear-triggers"})}) {
    const CliResult r = cli(QStringList(route) << command);
    EXPECT_EQ(r.exitCode, 0) << command.join(' ').toStdString() << ": " << r.err;
  }
  const CliResult armed = cli(QStringList(route) << "status");
  EXPECT_NE(armed.out.find("Partição A: ativada"), std::string::npos) << armed.out;
}

TEST_F(CliEndToEnd, LinkFailuresExitWithOneAndTheNotice) {
  Simulator sim({"--tcp", "0", "--receiver", "0", "--account", "1234:E:offline", "--account",
                 "5678:E:refuse"});
  ASSERT_TRUE(sim.ready());
  // The notices are searched for as parts of standard error, so the tool may print more around
  // them. The last case relies on nothing listening on port 1.
  const struct {
    const char* what;
    QStringList args;
    const char* notice;
  } cases[] = {
      {"wrong password",
       q({"--host", "127.0.0.1", "--port", sim.port("tcp"), "--password", "111111", "status"}),
       "Não foi possível conectar-se ao painel. Verifique a senha"},
      {"account not connected",
       q({"--account", "1234", "--receiver", "127.0.0.1", "--port", sim.port("receiver"),
          "status"}),
       "A conta informada não está conectada"},
      {"account refused",
       q({"--account", "5678", "--receiver", "127.0.0.1", "--port", sim.port("receiver"),
          "status"}),
       "Não foi possível conectar-se ao painel"},
      {"dead host", q({"--host", "127.0.0.1", "--port", "1", "status"}),
       "Falha na conexão verifique o endereço IP"},
  };
  for (const auto& c : cases) {
    const CliResult r = cli(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.notice), std::string::npos) << c.what << ": " << r.err;
    // Nothing goes to standard output on a failure, so a script cannot take a notice for a result.
    EXPECT_TRUE(r.out.empty()) << c.what;
  }
}

TEST_F(CliEndToEnd, FailedTransfersAndBadFilesLeaveTheFilesAlone) {
  Simulator sim({"--tcp", "0", "--model", "10"});
  ASSERT_TRUE(sim.ready());
  const QStringList route = q({"--host", "127.0.0.1", "--port", sim.port("tcp")});
  // One hundred bytes are too few for a configuration. The file serves both as bad input and as
  // the sign that a failed command left an existing file as it was.
  const std::string existing = path("existing.kvr");
  { std::ofstream(existing, std::ios::binary) << std::string(100, 'x'); }
  const std::vector<std::uint8_t> before = readFile(existing);
  const std::vector<std::uint8_t> memory = sim.peek(0, 699);

  // Code 3 stands for a file problem, unlike the 1 of a link failure. Inputs and targets are both
  // covered.
  const struct {
    const char* what;
    QStringList command;
    int exitCode;
  } cases[] = {
      {"upload of a short file", q({"upload-config", existing}), 3},
      {"restore of a missing file", q({"restore", path("missing.kvr")}), 3},
      {"codes from a missing file", q({"upload-codes", path("missing.cef")}), 3},
      {"messages into a short file", q({"download-messages", existing}), 3},
      {"backup into a missing folder", q({"backup", path("no/such/folder/b.kvr")}), 3},
      {"events into a missing folder", q({"download-events", path("no/such/folder/e.evm")}), 3},
  };
  for (const auto& c : cases) {
    const CliResult r = cli(QStringList(route) << c.command);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
    EXPECT_FALSE(r.err.empty()) << c.what;
  }
  EXPECT_EQ(readFile(existing), before);
  // The link worked in all these cases, so this comparison shows that a bad file stops the command
  // before anything in this range is written.
  EXPECT_EQ(sim.peek(0, 699), memory);

  // A download that fails half way writes nothing: the panel drops the link on
  // the sixth request (ping, login, three polls, then the first block).
  Simulator dropping({"--tcp", "0", "--model", "10", "--close-after", "8"});
  ASSERT_TRUE(dropping.ready());
  // The target is the existing file, so the comparison below shows that a download does not touch
  // its target until it is complete.
  const CliResult failed = cli(q({"--host", "127.0.0.1", "--port", dropping.port("tcp"),
                                  "--timeout-scale", "0.2", "download-config", existing}));
  EXPECT_EQ(failed.exitCode, 1) << failed.err;
  EXPECT_EQ(readFile(existing), before);

  // Another model's file is refused unless forced.
  const std::string other = path("other.kvr");
  // Model 0 differs from the model the simulator reports, which is what the refusal is about; the
  // file is otherwise well formed.
  ASSERT_TRUE(image::saveKvr(other, newConfiguration(0, {})));
  const CliResult refused =
      cli(QStringList(route) << "upload-config" << QString::fromStdString(other));
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("outro modelo"), std::string::npos) << refused.err;
  // The refusal comes before the first write, since the panel's memory is the same as at the
  // start.
  EXPECT_EQ(sim.peek(0, 699), memory);
  const CliResult forced =
      cli(QStringList(route) << "upload-config" << QString::fromStdString(other) << "--force");
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
}

TEST_F(CliEndToEnd, TheWindowsSettingsFileGivesPasswordAndReceiver) {
  Simulator sim({"--no-tcp", "--receiver", "0", "--account", "4321:E:password=654321"});
  ASSERT_TRUE(sim.ready());
  // XDG_CONFIG_HOME points at the test's "config" folder, so this is where the tool looks for its
  // settings.
  std::filesystem::create_directories(path("config/zelvox"));
  // The receiver at a stored address, and the receiver "on this computer": that
  // one answers on loopback whatever other interfaces the computer has, and the
  // stored external address is not used for it.
  const char* const receivers[] = {"LocalReceiverIP=0\nExternalRecieverIP=127.0.0.1\n",
                                   "LocalReceiverIP=1\nExternalRecieverIP=127.0.0.2\n"};
  for (const char* receiver : receivers) {
    SCOPED_TRACE(receiver);
    // Opening the stream empties the file, so the second round replaces the first one's settings.
    // The temporary is destroyed at the end of the statement, which writes the file out before the
    // tool starts.
    std::ofstream(path("config/zelvox/settings2000.ini"))
        << "[General]\nPassword=654321\n[IP Strings]\n"
        << receiver;
    // Neither a password nor a receiver is given, so both have to come from the settings file for
    // the run to succeed.
    const CliResult r = cli(q({"--account", "4321", "--port", sim.port("receiver"), "status"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Modelo: KVR 510"), std::string::npos) << r.out;
    // The command line's password wins over the stored one.
    const CliResult wrong = cli(
        q({"--account", "4321", "--port", sim.port("receiver"), "--password", "502413", "status"}));
    EXPECT_EQ(wrong.exitCode, 1);
  }
}

TEST_F(CliEndToEnd, PasswordSourcesForScriptsAndAStoredPasswordThatCannotBeRead) {
  Simulator sim({"--tcp", "0", "--password", "654321"});
  ASSERT_TRUE(sim.ready());
  const QStringList status = q({"--host", "127.0.0.1", "--port", sim.port("tcp"), "status"});
  const std::string secret = path("secret");
  std::ofstream(secret) << "654321\n";
  struct Case {
    const char* what;
    // Applied to the password file before each run. The cases that read standard input do not use
    // that file, and their mode has no effect.
    mode_t mode;
    QStringList options;
    QByteArray input;
    int exitCode;
    const char* notice;
  };
  // The file holds the right password in each case, so 0640 and 0644 are refused for their
  // permissions alone. A bad password source ends with code 2, not with the 1 of a failed login.
  const Case cases[] = {
      {"a private file", 0600, q({"--password-file", secret}), {}, 0, ""},
      {"a file others can read", 0644, q({"--password-file", secret}), {}, 2, "foi recusado"},
      {"a file the group can read", 0640, q({"--password-file", secret}), {}, 2, "foi recusado"},
      {"standard input", 0600, q({"--password", "-"}), "654321\n", 0, ""},
      {"standard input with CR LF", 0600, q({"--password", "-"}), "654321\r\n", 0, ""},
      {"five digits on standard input", 0600, q({"--password", "-"}), "65432\n", 2,
       "não tem seis dígitos"},
      {"nothing on standard input", 0600, q({"--password", "-"}), {}, 2, "Nenhuma senha"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set explicitly because the mode of a newly created file depends on the umask of whoever runs
    // the test.
    ASSERT_EQ(::chmod(secret.c_str(), c.mode), 0);
    const CliResult r = cli(QStringList(c.options) << status, 90000, c.input);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.notice), std::string::npos) << r.err;
  }

  // The key of the stored password is in the keychain, which cannot be reached (cron, SSH):
  // the run stops before calling the panel instead of trying the factory password.
  QString stored;
  {
    // The value is protected with a key kept in a file of its own, at a path the tool is not told
    // about, so the tool has a stored password it cannot turn back into text.
    settings::PasswordProtectorOptions elsewhere;
    elsewhere.store = settings::KeyStoreChoice::KeyFile;
    elsewhere.keyFilePath = dir_.filePath(QStringLiteral("elsewhere.key"));
    stored = settings::PasswordProtector(elsewhere).protect(QStringLiteral("654321")).value;
  }
  std::filesystem::create_directories(path("config/zelvox"));
  std::ofstream(path("config/zelvox/settings2000.ini"))
      << "[General]\nPassword=" << stored.toStdString() << "\n";
  // An address that leads nowhere makes the keychain unreachable even on a desktop where one is
  // running.
  const std::vector<std::pair<QString, QString>> noBus = {
      {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus")}};
  const CliResult unreadable = cli(status, 90000, {}, {}, noBus);
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_NE(unreadable.err.find("A senha guardada não pôde ser lida: "), std::string::npos)
      << unreadable.err;
  EXPECT_NE(unreadable.err.find("--password-file"), std::string::npos) << unreadable.err;
  // This text belongs to the notice of a failed login. Its absence shows that the run did not end
  // with a rejected password.
  EXPECT_EQ(unreadable.err.find("Verifique a senha"), std::string::npos) << unreadable.err;
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  // A password given on the command line makes the unreadable stored one irrelevant, so the run
  // succeeds in the same environment.
  EXPECT_EQ(cli(q({"--password-file", secret}) << status, 90000, {}, {}, noBus).exitCode, 0);
}

TEST_F(CliEndToEnd, OutputThatCannotBeWrittenIsAFileError) {
  const std::string file = path("x.kvr");
  ASSERT_EQ(cli(q({"new", file})).exitCode, 0);
  for (const QStringList& args : {q({"show", file}), q({"show", "--json", file}), q({"--help"})}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    // On Linux /dev/full can be opened, but writing to it fails as on a full disk. Buffered output
    // may report this only when it is flushed, so the tool has to check for it at the end too.
    const CliResult r = cli(args, 90000, {}, QStringLiteral("/dev/full"));
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("não foi possível escrever a saída"), std::string::npos) << r.err;
  }
}

TEST_F(CliEndToEnd, SigtermEndsTheRunWithOneHundredThirty) {
  // A panel that answers nothing keeps the tool waiting for the handshake.
  Simulator sim({"--tcp", "0", "--silent"});
  ASSERT_TRUE(sim.ready());
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
  p.setProcessEnvironment(env);
  p.start(kCli, q({"--host", "127.0.0.1", "--port", sim.port("tcp"), "status"}));
  ASSERT_TRUE(p.waitForStarted(10000));
  // The second of waiting also gives the tool time to start up before the signal is sent.
  EXPECT_FALSE(p.waitForFinished(1000));  // still waiting for the panel
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(10000));
  // A process ended by the signal itself would count as a crash, so this shows that the tool
  // caught the signal and left on its own.
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  // Shells report 130 for an interrupt, 128 plus signal 2. The tool uses the same code for
  // SIGTERM, which would give 143 by that rule.
  EXPECT_EQ(p.exitCode(), 130);
  EXPECT_TRUE(p.readAllStandardError().contains("Interrompido"));
}

TEST_F(CliEndToEnd, AModemThatVanishesMidTransferEndsTheRunWithTheNoticeAndOneTraceLine) {
  // The simulator is killed while block reads go out: its pseudo-terminal goes with it, as a
  // USB modem that is pulled out does.
  for (const char* command : {"download-config", "backup"}) {
    SCOPED_TRACE(command);
    // Held by pointer so that the simulator can be ended in the middle of the test. The delay
    // option slows the transfer down enough to hit it while it runs.
    auto sim = std::make_unique<Simulator>(
        q({"--no-tcp", "--modem", "--dial-delay", "50", "--delay", "100"}));
    ASSERT_TRUE(sim->ready());
    const std::string out = path("vanished.kvr");
    QProcess p;
    startCli(p,
             q({"--no-archive", "--modem", sim->port("modem"), "--phone", "5551234", command,
                out}),
             {{QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelvox.link*=true")}});
    ASSERT_TRUE(p.waitForStarted(10000));
    // waitForReadyRead reports on the current read channel, which is standard output by default;
    // the trace this loop waits for comes on standard error.
    p.setReadChannel(QProcess::StandardError);
    QByteArray err;
    const QByteArray blockRead = "zelvox.link.frames: >> 02 04 12";
    // Four block reads in the trace place the run in the middle of the transfer. The loop gives up
    // when nothing new arrives for 60 seconds, and the assertion after it then fails.
    while (err.count(blockRead) < 4 && p.waitForReadyRead(60000))
      err += p.readAllStandardError();
    ASSERT_GE(err.count(blockRead), 4) << err.toStdString();
    // Destroying the simulator kills its process while the tool still holds the device open.
    sim.reset();
    ASSERT_TRUE(p.waitForFinished(60000)) << "still running";  // a hang guard, not a timing
    err += p.readAllStandardError();
    const std::string text = err.toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1) << text;
    // The notice once on its own line (the trace has it once more, after "aviso: ").
    EXPECT_EQ(err.split('\n').count("Falha na comunicação com o painel. Conexão finalizada"), 1)
        << text;
    // The device's error once, not once per failed read.
    EXPECT_EQ(err.count("porta serial:"), 1) << text;
    // An upper bound and not an expected count: a run that kept retrying and logging on the dead
    // device would exceed it.
    EXPECT_LT(err.count('\n'), 400) << text;
    // The target file is not created at all, since the transfer never became complete.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST_F(CliEndToEnd, UploadSendsTheWindowsBytesAfterArchivingWhatThePanelHeld) {
  // Firmware 1.1: entry times are written as at least 1.
  Simulator sim({"--tcp", "0", "--model", "10", "--firmware", "11"});
  ASSERT_TRUE(sim.ready());
  const QStringList route = q({"--host", "127.0.0.1", "--port", sim.port("tcp")});
  const std::string current = path("a.kvr");
  const CliResult download =
      cli(QStringList(route) << "download-config" << QString::fromStdString(current));
  ASSERT_EQ(download.exitCode, 0) << download.err;
  const auto folder = archiveOf("127.0.0.1");
  // A default directory_iterator marks the end, so the distance is the number of entries in the
  // folder.
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            2);  // the copy and the folder's route note
  const archive::PanelArchive store(path("data") + "/zelvox/panels");
  // The route note lies in the same folder but is not an entry, so the list has one where the
  // folder has two files.
  const auto entries = store.list({archive::PanelRoute::Host, "127.0.0.1"});
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(readFile(entries[0].path), readFile(current));
  // No port is given, because the archive's key for this route is the host alone.
  const CliResult history = cli(q({"--host", "127.0.0.1", "history", "--json"}));
  ASSERT_EQ(history.exitCode, 0) << history.err;
  EXPECT_NE(history.out.find("\"file\": \"" + entries[0].path.string() + "\""), std::string::npos)
      << history.out;
  EXPECT_NE(history.out.find("\"route\": \"host\""), std::string::npos) << history.out;

  // The file: the panel's configuration with entry times 0 and 5 dialling attempts.
  image::ConfigImage file;
  ASSERT_TRUE(image::loadKvr(current, file));
  // The starting values are asserted because the preview lines below show them on their left side,
  // as in "30 -> 1" and "9 -> 5".
  ASSERT_EQ(file[556], 30);
  ASSERT_EQ(file[557], 30);
  ASSERT_EQ(file[584], 9);
  file[556] = 0;
  file[557] = 0;
  file[584] = 5;
  const std::string edited = path("edited.kvr");
  ASSERT_TRUE(image::saveKvr(edited, file));

  const std::vector<std::uint8_t> before = sim.peek(0, 699);
  const CliResult dry =
      cli(QStringList(route) << "upload-config" << QString::fromStdString(edited) << "--dry-run");
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(sim.peek(0, 699), before);  // nothing sent
  std::vector<std::string> lines;
  // Collects the text in front of each line feed; `at` moves one past it. Text after the last line
  // feed would not be counted.
  for (std::size_t at = 0, end; (end = dry.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(dry.out.substr(at, end - at));
  // Exactly three lines: the three edited bytes are reported and no other field is.
  ASSERT_EQ(lines.size(), 3U) << dry.out;
  // The file holds 0 here, yet the line says 1: the preview shows the value the panel would get
  // under its firmware's rule, not the raw byte of the file.
  EXPECT_NE(lines[0].find("30 -> 1"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("30 -> 1"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("9 -> 5"), std::string::npos) << lines[2];

  const CliResult upload =
      cli(QStringList(route) << "upload-config" << QString::fromStdString(edited));
  ASSERT_EQ(upload.exitCode, 0) << upload.err;
  const std::vector<std::uint8_t> after = sim.peek(0, 699);
  EXPECT_EQ(after[556], 1);
  EXPECT_EQ(after[557], 1);
  EXPECT_EQ(after[584], 5);
  // Kept: the panel's configuration before each command, and what was sent.
  const auto sent =
      store.latest({archive::PanelRoute::Host, "127.0.0.1"}, archive::EntryKind::Upload);
  ASSERT_TRUE(sent);
  const std::vector<std::uint8_t> sentBytes = readFile(sent->path);
  // The archived upload matches the panel's memory, so it holds the adjusted 1 and not the 0 of
  // the edited file.
  EXPECT_EQ(std::vector<std::uint8_t>(sentBytes.begin(), sentBytes.begin() + 699), after);
  // Four entries: the first download, the panel's configuration read by the dry run, the one read
  // before the upload, and the bytes sent.
  EXPECT_EQ(store.list({archive::PanelRoute::Host, "127.0.0.1"}).size(), 4U);
}

TEST_F(CliEndToEnd, ADownloadTheLinkDroppedGoesOnInTheNextRunFromTheArchive) {
  // Both rounds share one archive folder, so the second starts fresh only because the first ends
  // with its partial file removed.
  for (const bool reprogrammed : {false, true}) {
    SCOPED_TRACE(reprogrammed ? "reprogrammed in between" : "unchanged");
    // The panel closes the connection at the eighth request: after the ping, the login, the
    // first poll's three requests, the first block and the ping that proves it in step, the
    // second block goes unanswered.
    Simulator sim({"--tcp", "0", "--model", "10", "--close-after", "8"});
    ASSERT_TRUE(sim.ready());
    const QStringList route = q({"--host", "127.0.0.1", "--port", sim.port("tcp"), "--password",
                                 "502413", "--timeout-scale", "0.2"});
    const std::string file = path(reprogrammed ? "b.kvr" : "a.kvr");
    const auto kept = archiveOf("127.0.0.1") / "interrupted-config.part";
    const CliResult dropped =
        cli(QStringList(route) << "download-config" << QString::fromStdString(file));
    ASSERT_EQ(dropped.exitCode, 1) << dropped.err;
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(kept));
    if (reprogrammed) {
      // Changes bytes 20 and 21, which the first run had already fetched. A second run that reused
      // the kept block unchecked would save the old values and fail the comparison with the
      // panel's memory.
      ASSERT_TRUE(sim.command("main", "poke 20 5A A5"));  // in the first block
    }

    const CliResult resumed =
        cli(QStringList(route) << "download-config" << QString::fromStdString(file));
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    const std::size_t said = resumed.err.find("Continuando o download interrompido (");
    ASSERT_NE(said, std::string::npos) << resumed.err;
    // Searched from the notice onwards. Only the total of four blocks is fixed; the number already
    // fetched is left open.
    EXPECT_NE(resumed.err.find(" de 4 blocos)", said), std::string::npos) << resumed.err;
    // Compares two truth values: the notice of a changed panel has to appear in the reprogrammed
    // round and must be absent in the other.
    EXPECT_EQ(resumed.err.find("O painel mudou desde o download interrompido") != std::string::npos,
              reprogrammed)
        << resumed.err;
    const std::vector<std::uint8_t> saved = readFile(file);
    // The full size is required before the first 699 bytes are sliced off.
    ASSERT_EQ(saved.size(), 8097U);
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.begin() + 699), sim.peek(0, 699));
    // Done: nothing is left to continue.
    EXPECT_FALSE(std::filesystem::exists(kept));
  }
}

TEST_F(CliEndToEnd, BackupAllBacksUpEveryListedPanelAndReportsTheSilentOne) {
  Simulator sim({"--tcp", "0", "--receiver", "0", "--account", "1B2C:E", "--account", "2C3D:E",
                 "--account", "3D4E:E"});
  ASSERT_TRUE(sim.ready());
  // This account stays connected to the receiver but its panel answers nothing, so its backup
  // fails by timeout and not by a refused connection.
  ASSERT_TRUE(sim.command("3D4E", "fault silent on"));
  const std::string list = path("panels.txt");
  std::ofstream(list) << "# the night's list\n\n1b2c\n2C3D\n3D4E\n1B2C\nzz9\n";
  // The small scale shortens the waits for the silent panel, which would otherwise take up most of
  // the test's time.
  const QStringList receiver = q({"--receiver", "127.0.0.1", "--port", sim.port("receiver"),
                                  "--password", "502413", "--timeout-scale", "0.05"});

  const std::string out = path("night");
  const CliResult missing =
      cli(QStringList(receiver) << "backup-all" << QString::fromStdString(list) << "--out"
                                << QString::fromStdString(out));
  EXPECT_EQ(missing.exitCode, 3) << missing.err;  // before any panel is called
  EXPECT_NE(missing.err.find(out), std::string::npos) << missing.err;

  // The run above did not create the missing folder, so it is made here before the second attempt.
  std::filesystem::create_directory(out);
  const CliResult all =
      cli(QStringList(receiver) << "backup-all" << QString::fromStdString(list) << "--jobs"
                                << "2"
                                << "--out" << QString::fromStdString(out) << "--json");
  // One failed panel is enough for exit code 1, although the other two are backed up.
  EXPECT_EQ(all.exitCode, 1) << all.err;
  for (const char* panel : {"1B2C", "2C3D"}) {
    const std::string file = out + "/" + panel + ".kvr";
    EXPECT_NE(
        all.out.find("{\"panel\": \"" + std::string(panel) +
                     "\", \"route\": \"account\", \"line\": " + (panel[0] == '1' ? "3" : "4") +
                     ", \"result\": \"ok\", \"attempts\": 1, \"file\": \"" + file + "\""),
        std::string::npos)
        << all.out;
    const std::vector<std::uint8_t> saved = readFile(file);
    ASSERT_EQ(saved.size(), 8097U) << panel;
    for (const Range& r : kConfiguredRanges) {
      if (r.address == 1024)
        continue;  // the simulated panels are KVR 510s
      EXPECT_EQ(std::vector<std::uint8_t>(saved.begin() + r.address,
                                          saved.begin() + r.address + r.length),
                sim.peek(r.address, r.length, panel))
          << panel << " @" << r.address;
    }
  }
  // The silent panel was called twice before it was given up, while the others needed one attempt.
  EXPECT_NE(all.out.find("{\"panel\": \"3D4E\", \"route\": \"account\", \"line\": 5, "
                         "\"result\": \"failed\", \"attempts\": 2, \"file\": null"),
            std::string::npos)
      << all.out;
  EXPECT_NE(all.out.find("\"invalidLines\": [7]"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("\"backedUp\": 2,\n  \"failed\": 1"), std::string::npos) << all.out;
  // The repeated account is told apart from an invalid line: it gets a message that names both
  // lines, and the panel is backed up once.
  EXPECT_NE(all.err.find(":6: 1B2C is listed on line 3 already"), std::string::npos) << all.err;
  EXPECT_FALSE(std::filesystem::exists(out + "/3D4E.kvr"));

  // Without --out each backup goes into the panel's archive.
  std::ofstream(list, std::ios::trunc) << "2c3d\n";
  const CliResult archived =
      cli(QStringList(receiver) << "backup-all" << QString::fromStdString(list));
  EXPECT_EQ(archived.exitCode, 0) << archived.err;
  EXPECT_NE(archived.out.find("1 of 1 panels backed up, 0 failed"), std::string::npos)
      << archived.out;
  const archive::PanelArchive store(path("data") + "/zelvox/panels");
  const auto kept =
      store.latest({archive::PanelRoute::Account, "2C3D"}, archive::EntryKind::Config);
  ASSERT_TRUE(kept);
  // Nothing changed the simulated panel between the two runs, so the archived copy has to equal
  // the file of the earlier one.
  EXPECT_EQ(readFile(kept->path), readFile(out + "/2C3D.kvr"));
}

TEST_F(CliEndToEnd, DiffOfTheExecutable) {
  const std::string a = path("a.kvr");
  const std::string b = path("b.kvr");
  ASSERT_EQ(cli(q({"new", a})).exitCode, 0);
  // As with the usual diff, equal files give code 0 and no output, differing ones give 1, and a
  // wrong call gives 2.
  const CliResult same = cli(q({"diff", a, a}));
  EXPECT_EQ(same.exitCode, 0);
  EXPECT_TRUE(same.out.empty());

  image::ConfigImage image;
  ASSERT_TRUE(image::loadKvr(a, image));
  image[584] = 3;  // dialling attempts
  ASSERT_TRUE(image::saveKvr(b, image));
  const CliResult differs = cli(q({"diff", a, b}));
  EXPECT_EQ(differs.exitCode, 1);
  // The whole output is compared, so a single changed byte has to give a single line and nothing
  // more.
  EXPECT_EQ(differs.out, "Comunicação / SpinEdit_trytocall: 9 -> 3\n");

  EXPECT_EQ(cli(q({"diff", a})).exitCode, 2);
  EXPECT_EQ(cli(q({"--help"})).exitCode, 0);
}

}  // namespace
}  // namespace zelvox::cli
