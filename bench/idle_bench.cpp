// The window's idle cost and start against a bare Qt Widgets program (zelvox-bare-window,
// built here with the same flags): callgrind instructions per 100 ms tick of the whole process
// in three states (not connected; connected with the Online page hidden; connected with the
// Online page shown and polling, against zelvox-panel-sim on loopback), the instructions from
// the start to the first idle moment after the first paint, and the wall time to that moment
// and the peak resident memory of native runs. Every figure is the median and the best of the
// runs, with its ratio to the bare program's.
//
//   zelvox-idle-bench [--runs N] [--settle-ms MS] [--measure-ms MS] [--skip-idle] [--skip-start]
//                     [--keep]
//
// Instruction counts repeat on a shared machine; wall times do not (farm-bench pairs them:
// the command is printed at the end). Run on an idle machine; a whole run takes minutes.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "e2e/sim_process.h"

namespace {

const QString kProbe = QStringLiteral(ZELVOX_WINDOW_PROBE);
const QString kBare = QStringLiteral(ZELVOX_BARE_WINDOW);

struct Options {
  int runs = 3;
  int settleMs = 3000;
  // A minute: the Online page changes once a minute (the panel time, the clock picker), and a
  // shorter window would count that change in some runs and not in others.
  int measureMs = 60000;
  bool idle = true;
  bool start = true;
  bool keep = false;
};

void usage(FILE* out) {
  std::fprintf(out,
               "uso: zelvox-idle-bench [--runs N] [--settle-ms MS] [--measure-ms MS] "
               "[--skip-idle] [--skip-start] [--keep]\n"
               "  Mede com callgrind as instruções por tique de 100 ms da janela (desconectada;\n"
               "  conectada com a página Online oculta; conectada com a página Online à vista)\n"
               "  e as da partida até o primeiro repouso após a primeira pintura, mais o tempo\n"
               "  e a memória de pico dessa partida, contra um programa Qt mínimo.\n"
               "  --runs N        execuções de cada medida (padrão 3): mediana e melhor\n"
               "  --settle-ms MS  espera antes de medir os tiques (padrão 3000)\n"
               "  --measure-ms MS duração da medida dos tiques (padrão 60000)\n"
               "  --keep          guarda os arquivos do callgrind (a pasta vai para stderr)\n");
}

struct Summary {
  double median = 0;
  double best = 0;
  bool ok = false;
};

Summary summarize(std::vector<double> v, bool lowerIsBetter = true) {
  Summary s;
  if (v.empty()) {
    return s;
  }
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  s.median = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
  s.best = lowerIsBetter ? v.front() : v.back();
  s.ok = true;
  return s;
}

class Bench {
 public:
  explicit Bench(const Options& o) : options_(o) {
    if (o.keep) {
      dir_.setAutoRemove(false);
      std::fprintf(stderr, "callgrind files in %s\n", qPrintable(dir_.path()));
    }
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    env_.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
    if (!env_.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
      env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    env_.remove(QStringLiteral("QT_LOGGING_RULES"));
    // A computer without a modem: the route is TCP, and no port error box opens at start.
    QDir().mkpath(dir_.filePath(QStringLiteral("config/zelvox")));
    QFile ini(dir_.filePath(QStringLiteral("config/zelvox/settings2000.ini")));
    if (ini.open(QIODevice::WriteOnly)) {
      ini.write("[General]\r\nModemDisabled=1\r\n");
    }
  }

  // Instructions per tick of `program args` (every thread) between two tick counts; nothing
  // on failure.
  std::optional<double> perTick(const QString& program, QStringList args, int run) {
    const QString out = dir_.filePath(QStringLiteral("idle-%1.out").arg(++files_));
    QProcess p;
    p.setProcessEnvironment(env_);
    p.setStandardErrorFile(QProcess::nullDevice());
    args << QStringLiteral("--serve");
    p.start(QStringLiteral("valgrind"),
            QStringList{QStringLiteral("--tool=callgrind"),
                        QStringLiteral("--callgrind-out-file=") + out, program} +
                args);
    const auto fail = [&](const char* why) -> std::optional<double> {
      std::fprintf(stderr, "  execução %d: %s\n", run, why);
      p.kill();
      p.waitForFinished();
      return std::nullopt;
    };
    if (!readLine(p, "ready", 240000)) {
      return fail("sem \"ready\"");
    }
    wait(options_.settleMs);
    const QString pid = QString::number(p.processId());
    // The tick count of the moment each command took effect: the mean of the counts read
    // just before and just after it.
    const auto bracket = [&](const QString& command) -> std::optional<double> {
      const auto before = askTicks(p);
      QElapsedTimer took;
      took.start();
      const bool ok = control(command, pid);
      const auto after = askTicks(p);
      if (options_.keep) {
        std::fprintf(stderr, "  callgrind_control %s: %lld ms, ticks %.0f..%.0f\n",
                     qPrintable(command), static_cast<long long>(took.elapsed()),
                     before.value_or(-1), after.value_or(-1));
      }
      if (!ok || !before || !after) {
        return std::nullopt;
      }
      return (*before + *after) / 2.0;
    };
    const auto first = bracket(QStringLiteral("-z"));
    wait(options_.measureMs);
    const auto last = bracket(QStringLiteral("-d"));
    if (!first || !last) {
      return fail("callgrind_control falhou");
    }
    p.closeWriteChannel();
    p.waitForFinished(60000);
    const auto instructions = callgrindTotal(out + QStringLiteral(".1"));
    if (!first || !last || *last <= *first || !instructions) {
      return fail("sem contagem");
    }
    return *instructions / (*last - *first);
  }

  // Instructions from the start to the first idle moment after the first paint.
  std::optional<double> startInstructions(const QString& program) {
    const QString out = dir_.filePath(QStringLiteral("start-%1.out").arg(++files_));
    const auto result = runUnderCallgrind(program, {QStringLiteral("--startup")}, out);
    if (!result) {
      return std::nullopt;
    }
    return callgrindTotal(out);
  }

  // A native start: milliseconds to the first idle moment after the first paint, peak RSS.
  std::optional<std::pair<double, double>> nativeStart(const QString& program) {
    timespec before{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    const auto result = run(program, {QStringLiteral("--startup")}, 60000);
    if (!result) {
      return std::nullopt;
    }
    const auto idleAt = figure(*result, "idle-at-ns");
    const auto kb = figure(*result, "peak-rss-kb");
    if (!idleAt || !kb) {
      return std::nullopt;
    }
    const double startNs =
        static_cast<double>(before.tv_sec) * 1e9 + static_cast<double>(before.tv_nsec);
    return std::make_pair((*idleAt - startNs) / 1e6, *kb);
  }

 private:
  std::optional<QByteArray> runUnderCallgrind(const QString& program, const QStringList& args,
                                              const QString& out) {
    QStringList all{QStringLiteral("--tool=callgrind"),
                    QStringLiteral("--callgrind-out-file=") + out, program};
    all += args;
    return run(QStringLiteral("valgrind"), all, 240000);
  }

  static void wait(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
      QThread::msleep(static_cast<unsigned long>(std::min<qint64>(100, deadline.remainingTime())));
    }
  }

  // Reads lines until one starts with `what`; that line, or nothing after timeoutMs.
  static std::optional<QByteArray> readLine(QProcess& p, const char* what, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
      while (p.canReadLine()) {
        const QByteArray line = p.readLine().trimmed();
        if (line.startsWith(what)) {
          return line;
        }
      }
      if (p.state() == QProcess::NotRunning) {
        return std::nullopt;
      }
      p.waitForReadyRead(200);
    }
    return std::nullopt;
  }

  static std::optional<double> askTicks(QProcess& p) {
    p.write("ticks\n");
    p.waitForBytesWritten(5000);
    const auto line = readLine(p, "ticks", 30000);
    return line ? figure(*line, "ticks") : std::nullopt;
  }

  // callgrind_control acts on every thread of the process (the client requests only on the
  // calling one).
  static bool control(const QString& command, const QString& pid) {
    QProcess c;
    c.setStandardOutputFile(QProcess::nullDevice());
    c.setStandardErrorFile(QProcess::nullDevice());
    c.start(QStringLiteral("callgrind_control"), {command, pid});
    return c.waitForFinished(30000) && c.exitStatus() == QProcess::NormalExit && c.exitCode() == 0;
  }

  std::optional<QByteArray> run(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess p;
    p.setProcessEnvironment(env_);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
      std::fprintf(stderr, "  %s falhou\n", qPrintable(program));
      p.kill();
      p.waitForFinished();
      return std::nullopt;
    }
    return p.readAllStandardOutput();
  }

  static std::optional<double> figure(const QByteArray& output, const char* name) {
    for (const QByteArray& line : output.split('\n')) {
      const QList<QByteArray> parts = line.trimmed().split(' ');
      if (parts.size() == 2 && parts[0] == name) {
        bool ok = false;
        const double v = parts[1].toDouble(&ok);
        if (ok) {
          return v;
        }
      }
    }
    return std::nullopt;
  }

  // The instructions of a callgrind output file: its "summary:" line, the count of the part
  // since the last zero or dump. ("totals:", the sum of its cost lines, can be higher in a part
  // that starts from a zero: calls that began before it are charged their whole cost.)
  static std::optional<double> callgrindTotal(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
      return std::nullopt;
    }
    while (!f.atEnd()) {
      const QByteArray line = f.readLine().trimmed();
      if (line.startsWith("summary:")) {
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').front().toDouble();
      }
    }
    return std::nullopt;
  }

  Options options_;
  QTemporaryDir dir_;
  QProcessEnvironment env_;
  int files_ = 0;
};

void printRatio(const char* what, const char* unit, const Summary& a, const Summary& bare,
                double goal) {
  if (!a.ok || !bare.ok) {
    std::printf("%-44s sem medida\n", what);
    return;
  }
  std::printf(
      "%-44s %12.0f %-5s (best %12.0f)  bare %10.0f (best %10.0f)  ratio %.2f (best "
      "%.2f; goal <= %.2f)\n",
      what, a.median, unit, a.best, bare.median, bare.best, a.median / bare.median,
      a.best / bare.best, goal);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options o;
  for (int i = 1; i < argc; ++i) {
    const auto number = [&](int& into) {
      if (i + 1 >= argc) {
        return false;
      }
      into = std::atoi(argv[++i]);
      return true;
    };
    bool ok = true;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage(stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--runs") == 0) {
      ok = number(o.runs) && o.runs > 0;
    } else if (std::strcmp(argv[i], "--settle-ms") == 0) {
      ok = number(o.settleMs) && o.settleMs >= 0;
    } else if (std::strcmp(argv[i], "--measure-ms") == 0) {
      ok = number(o.measureMs) && o.measureMs > 0;
    } else if (std::strcmp(argv[i], "--skip-idle") == 0) {
      o.idle = false;
    } else if (std::strcmp(argv[i], "--skip-start") == 0) {
      o.start = false;
    } else if (std::strcmp(argv[i], "--keep") == 0) {
      o.keep = true;
    } else {
      ok = false;
    }
    if (!ok) {
      usage(stderr);
      return 2;
    }
  }

  Bench bench(o);
  int failures = 0;
  if (o.idle) {
    zelvox::test::SimProcess sim({"--quiet", "--model", "1E"});
    if (!sim.ready()) {
      std::fprintf(stderr, "simulador: %s\n", sim.startError.c_str());
      return 2;
    }
    const QString port = QString::number(sim.tcpPort);
    struct State {
      const char* name;
      QStringList args;
      double goal;
    };
    const State states[] = {
        {"idle tick, not connected", {}, 1.5},
        {"idle tick, connected, Online hidden",
         {QStringLiteral("--panel-port"), port, QStringLiteral("--connected")},
         1.5},
        {"idle tick, connected, Online shown",
         {QStringLiteral("--panel-port"), port, QStringLiteral("--online")},
         3.0},
    };
    std::vector<double> bare;
    for (int r = 1; r <= o.runs; ++r) {
      if (const auto v = bench.perTick(kBare, {}, r)) {
        bare.push_back(*v);
      }
    }
    const Summary bareTick = summarize(bare);
    for (const State& s : states) {
      std::vector<double> v;
      for (int r = 1; r <= o.runs; ++r) {
        if (const auto x = bench.perTick(kProbe, s.args, r)) {
          v.push_back(*x);
        } else {
          ++failures;
        }
      }
      printRatio(s.name, "Ir", summarize(v), bareTick, s.goal);
      std::fflush(stdout);
    }
  }
  if (o.start) {
    std::vector<double> zi, bi, zms, bms, zkb, bkb;
    for (int r = 1; r <= o.runs; ++r) {
      if (const auto v = bench.startInstructions(kProbe)) {
        zi.push_back(*v);
      } else {
        ++failures;
      }
      if (const auto v = bench.startInstructions(kBare)) {
        bi.push_back(*v);
      }
      if (const auto v = bench.nativeStart(kProbe)) {
        zms.push_back(v->first);
        zkb.push_back(v->second);
      } else {
        ++failures;
      }
      if (const auto v = bench.nativeStart(kBare)) {
        bms.push_back(v->first);
        bkb.push_back(v->second);
      }
    }
    printRatio("start to first idle after paint", "Ir", summarize(zi), summarize(bi), 1.5);
    printRatio("start to first idle after paint", "ms", summarize(zms), summarize(bms), 1.5);
    printRatio("peak RSS at first idle", "kB", summarize(zkb), summarize(bkb), 1.3);
    std::printf("wall-clock pairs: farm-bench -n 20 --vs '%s --startup' -- %s --startup\n",
                qPrintable(kBare), qPrintable(kProbe));
  }
  return failures > 0 ? 1 : 0;
}
