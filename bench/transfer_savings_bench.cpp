// What changed-block uploads, resumed downloads and parallel fleet backups save,
// measured against zelvox-panel-sim:
//  - on a pseudo-terminal paced at 300 baud (KVR 518 NE): a full configuration
//    upload against one after a single changed timer, each with its read-back;
//    a configuration download that a hang-up ends at block 30, continued on the
//    next call, against a download without a drop;
//  - zelvox-cli backup-all of 50 receiver accounts over loopback with --jobs 1
//    and --jobs 8, and --jobs 8 with one account silent.
//
//   zelvox-transfer-bench [--skip-line] [--skip-fleet] [--skip-silent]
//
// Run by hand on an idle machine (about eight minutes); never a test.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "e2e/qt_program.h"
#include "e2e/sim_process.h"

namespace {

using namespace zelvox;
using Program = test::QtProgram;

constexpr std::size_t kTimer = 556;  // the entry time of partition A

// Returns the milliseconds fn takes and puts its success in ok, so a transfer that fails is still
// timed; the dropped download relies on that.
template <typename Fn>
double timed(Fn fn, bool& ok) {
  QElapsedTimer t;
  t.start();
  ok = fn();
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Compares the program's image with the simulator's memory over two ranges, bytes 0 to 698 and
// 1024 to 1493 (1024 + 470 - 1). Other bytes are not compared, so true speaks only for these
// ranges.
bool imageIsPanel(Program& p, test::SimProcess& sim) {
  for (const auto& [address, length] : {std::pair{0, 699}, std::pair{1024, 470}}) {
    const auto memory =
        sim.peek(static_cast<std::size_t>(address), static_cast<std::size_t>(length));
    for (int k = 0; k < length; ++k) {
      // The size test comes first: a short or empty answer from peek returns false before
      // memory[k] could read past its end.
      if (memory.size() != static_cast<std::size_t>(length) ||
          p.image[static_cast<std::size_t>(address + k)] != memory[static_cast<std::size_t>(k)]) {
        return false;
      }
    }
  }
  return true;
}

// The steps share one Program and build on each other: the fresh download is the reference for the
// resumed one, and the full upload sets the state the changed one starts from. Returns 2 without a
// simulator or session, 1 when a transfer or comparison fails, otherwise 0.
int lineBench() {
  const QString kvr = QString::fromStdString(test::writePatternKvr(3));
  test::SimProcess sim({"--quiet", "--modem", "--baud", "300", "--dial-delay", "200", "--model",
                        "1E", "--password", "502413", "--no-tcp", kvr});
  if (!sim.ready()) {
    std::fprintf(stderr, "simulador: %s\n", sim.startError.c_str());
    return 2;
  }
  Program p(sim, true);
  if (!p.engine->session().ModemReady || !p.connectAndSettle(link::ConnectRoute::Phone)) {
    std::fprintf(stderr, "sem sessão pelo modem\n");
    return 2;
  }
  int failures = 0;
  bool ok = false;
  auto& planned = p.transfers->planned();

  const double fresh = timed([&] { return p.transfers->ConfigDownloadExecute(); }, ok);
  failures += ok ? 0 : 1;
  const image::ConfigImage freshImage = p.image;

  // The call drops at block 30: the 31st request is answered with NO CARRIER.
  const std::string armed = sim.control("fault nocarrierafter 31");
  const double dropped = timed([&] { return p.transfers->ConfigDownloadExecute(); }, ok);
  // Here success counts as the failure: the download has to stop, and the simulator's answer has
  // to begin with ok for the fault to count as armed.
  if (ok || armed.rfind("ok", 0) != 0) {
    std::fprintf(stderr, "the download did not drop (%s)\n", armed.c_str());
    ++failures;
  }
  // Lets the program see the hang-up before it dials again. The second wait has a condition that
  // never holds, so it runs for its whole limit.
  p.runUntil([&] { return !p.engine->session().Connected; }, 10000);
  p.runUntil([] { return false; }, 1000);
  if (!p.connectAndSettle(link::ConnectRoute::Phone)) {
    std::fprintf(stderr, "sem nova sessão pelo modem\n");
    return 2;
  }
  // Starts from a blank image, so bytes that match later cannot be leftovers of the first
  // download.
  p.image = image::ConfigImage{};
  const double resumed = timed([&] { return p.transfers->ConfigDownloadExecute(); }, ok);
  failures += ok ? 0 : 1;
  const auto& resume = planned.lastResume();
  const bool same = p.image.bytes == freshImage.bytes && imageIsPanel(p, sim);
  std::printf(
      "pty at 300 baud, KVR 518 NE configuration download:\n"
      "  without a drop: %.1f ms\n"
      "  dropped at block 30: failed after %.1f ms\n"
      "  continued on the next call: %d of %d blocks kept, %d read plus the check block, "
      "%.1f ms (%.3f of a fresh download); image byte-identical to the one without a drop: %s\n",
      fresh, dropped, resume ? resume->had : 0, resume ? resume->total : 0,
      resume ? resume->total - resume->had : 0, resumed, resumed / fresh, same ? "yes" : "NO");
  // Gives the byte a new value whatever it held: 30 becomes 31, anything else becomes 30.
  p.image[kTimer] = static_cast<std::uint8_t>(p.image[kTimer] == 30 ? 31 : 30);
  planned.setFullUpload(true);
  const double full = timed([&] { return p.transfers->ConfigUploadExecute(); }, ok);
  failures += ok ? 0 : 1;
  const link::UploadReport fullReport = planned.lastUpload();
  planned.setFullUpload(false);

  // Flips the same byte again, so it differs from what the full upload sent: a 12 became 30 there
  // and becomes 31 here.
  p.image[kTimer] = static_cast<std::uint8_t>(p.image[kTimer] == 30 ? 31 : 30);
  const double changed = timed([&] { return p.transfers->ConfigUploadExecute(); }, ok);
  failures += ok ? 0 : 1;
  const link::UploadReport changedReport = planned.lastUpload();
  const bool uploaded = imageIsPanel(p, sim);
  std::printf(
      "pty at 300 baud, KVR 518 NE configuration upload with read-back:\n"
      "  full: %d of %d blocks written and read back, %.1f ms\n"
      "  one changed timer: %d of %d blocks written and read back, %.1f ms\n"
      "  ratio %.3f (target <= 0.25); panel holds the image: %s\n",
      fullReport.verified, fullReport.planned, full, changedReport.verified, changedReport.planned,
      changed, changed / full, uploaded ? "yes" : "NO");

  // The ratio is only printed; missing its target does not change the result.
  return failures == 0 && same && uploaded ? 0 : 1;
}

struct FleetRun {
  double ms = 0;
  int exitCode = -1;
  int files = 0;
  std::string summary;
};

// Runs the command-line tool once and measures from process start to exit, start-up included. HOME
// and both XDG folders point into a new temporary folder, so neither the user's settings nor an
// earlier run's data take part. The folder is removed on return, so the files are counted before
// that.
FleetRun backupAll(test::SimProcess& sim, const QString& list, int jobs) {
  QTemporaryDir home;
  const QString out = home.filePath(QStringLiteral("out"));
  QDir().mkpath(out);
  QProcess cli;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  cli.setProcessEnvironment(env);
  QElapsedTimer t;
  t.start();
  cli.start(QStringLiteral(ZELVOX_CLI),
            {"--receiver", "127.0.0.1", "--port", QString::number(sim.receiverPort), "--password",
             "502413", "backup-all", list, "--jobs", QString::number(jobs), "--out", out});
  // No limit: the default of 30 seconds could end the wait in the middle of a long run.
  cli.waitForFinished(-1);
  FleetRun r;
  r.ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
  r.exitCode = cli.exitCode();
  // Trimmed first, or the final newline would make the last line empty.
  const QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).trimmed().split('\n');
  r.summary = lines.isEmpty() ? std::string{} : lines.last().toStdString();
  for (const auto& e : std::filesystem::directory_iterator(out.toStdString())) {
    r.files += e.path().extension() == ".kvr" ? 1 : 0;
  }
  return r;
}

int fleetBench(bool silent) {
  QStringList args{"--quiet"};
  QByteArray list;
  // Accounts 1000 to 1049, one a line in the list, so 1017 below is among them.
  for (int i = 0; i < 50; ++i) {
    const QString account = QString::number(1000 + i);
    args << "--account" << account + ":E";
    list += account.toUtf8() + '\n';
  }
  test::SimProcess sim(args);
  if (!sim.ready()) {
    std::fprintf(stderr, "simulador: %s\n", sim.startError.c_str());
    return 2;
  }
  QTemporaryDir dir;
  const QString listFile = dir.filePath(QStringLiteral("panels.txt"));
  QFile f(listFile);
  if (!f.open(QIODevice::WriteOnly) || f.write(list) != list.size()) {
    return 2;
  }
  // Closing flushes the buffered text to the file before the tool reads the list.
  f.close();
  const FleetRun one = backupAll(sim, listFile, 1);
  const FleetRun eight = backupAll(sim, listFile, 8);
  std::printf(
      "backup-all of 50 accounts over loopback:\n"
      "  --jobs 1: %.1f ms, exit %d, %d files (%s)\n"
      "  --jobs 8: %.1f ms, exit %d, %d files (%s)\n"
      "  speed-up %.2f (target >= 5)\n",
      one.ms, one.exitCode, one.files, one.summary.c_str(), eight.ms, eight.exitCode, eight.files,
      eight.summary.c_str(), one.ms / eight.ms);
  int failures =
      one.exitCode == 0 && eight.exitCode == 0 && one.files == 50 && eight.files == 50 ? 0 : 1;
  if (silent) {
    // One control connection: the selection is the connection's.
    sim.control("select 1017\nfault silent on");
    const FleetRun s = backupAll(sim, listFile, 8);
    std::printf("  --jobs 8 with account 1017 silent: %.1f ms, exit %d, %d files (%s)\n", s.ms,
                s.exitCode, s.files, s.summary.c_str());
    // One silent account has to cost just its own backup: exit 1 and the other 49 files.
    failures += s.exitCode == 1 && s.files == 49 ? 0 : 1;
  }
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bool line = true;
  bool fleet = true;
  bool silent = true;
  for (int i = 1; i < argc; ++i) {
    // Once a switch has turned a part off, later arguments cannot turn it on again. An argument
    // that matches none is ignored, and --skip-fleet drops the silent run too.
    line = line && std::strcmp(argv[i], "--skip-line") != 0;
    fleet = fleet && std::strcmp(argv[i], "--skip-fleet") != 0;
    silent = silent && std::strcmp(argv[i], "--skip-silent") != 0;
  }
  int result = 0;
  if (line) {
    // The worse result wins, so a failed line part is not hidden by a fleet part that passes.
    result = std::max(result, lineBench());
  }
  if (fleet) {
    result = std::max(result, fleetBench(silent));
  }
  return result;
}
