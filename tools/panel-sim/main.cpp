// zelvox-panel-sim: stands in for alarm panels, the receiver program and a modem.

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/signalfd.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "common/no_core_dumps.h"
#include "sim_options.h"
#include "sim_server.h"
#include "sim_world.h"
#include "zelvox_version.h"

int main(int argc, char** argv) {
  using namespace zelvox::sim;
  // The panels' memory holds access codes (a .KVR file's): no core dump of it.
  zelvox::common::disableCoreDumps();
  // Termination signals arrive through a descriptor, so the event loop ends cleanly and
  // the modem's symlink is removed.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  sigprocmask(SIG_BLOCK, &mask, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  QCoreApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "zelvox-panel-sim: %s\n(zelvox-panel-sim --help lista as opções)\n",
                 parsed.error.c_str());
    return 2;
  }
  SimOptions options = parsed.options;
  if (options.help) {
    std::fputs(helpText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("zelvox-panel-sim %.*s\n", static_cast<int>(zelvox::kBuildVersion.size()),
                zelvox::kBuildVersion.data());
    return 0;
  }
  if (!options.seedGiven) {
    // A fresh seed each run, printed so that a run can be repeated with --seed.
    options.seed = static_cast<std::uint32_t>(
        std::chrono::system_clock::now().time_since_epoch().count() ^ ::getpid());
  }
  std::printf("seed %u\n", static_cast<unsigned>(options.seed));
  std::fflush(stdout);
  auto built = buildWorld(options);
  if (!built.world) {
    std::fprintf(stderr, "zelvox-panel-sim: %s\n", built.error.c_str());
    return 1;
  }

  SimServer server(*built.world, options);
  server.onQuit = [&app] {
    QMetaObject::invokeMethod(
        &app, [&app] { app.exit(0); }, Qt::QueuedConnection);
  };

  const int sfd = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
  QSocketNotifier signalNotifier(sfd, QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, [&app, sfd] {
    signalfd_siginfo info;
    while (::read(sfd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    }
    app.exit(0);
  });

  std::string error;
  if (!server.start(error)) {
    std::fprintf(stderr, "zelvox-panel-sim: %s\n", error.c_str());
    return 1;
  }
  const int rc = app.exec();
  ::close(sfd);
  return rc;
}
