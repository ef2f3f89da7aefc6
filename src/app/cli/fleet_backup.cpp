/*
 * Backs up a list of panels with a small pool of worker threads. The list is read and the target
 * folder checked first; then each worker takes the next index from a shared counter, runs the
 * ordinary backup command for that panel and stores the outcome in the slot of the same index. The
 * main thread meanwhile sits in an event loop, which delivers both interrupts and the ends of the
 * threads. Once all workers have been joined, the outcomes are counted and reported in list order,
 * whatever order the panels finished in.
 */
#include "app/cli/fleet_backup.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "app/cli/field_report.h"
#include "app/cli/fleet_list.h"
#include "app/cli/interrupt_watch.h"
#include "archive/panel_archive.h"
#include "common/file_io.h"

namespace zelvox::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kAttempts = 2;  // a failed panel is tried once more

// A slot keeps these defaults when no worker takes its panel; done == false is what makes the
// report count it as not run rather than failed.
struct Outcome {
  ExitCode result = ExitCode::PanelFailed;
  int attempts = 0;
  std::string file;   // where the backup went
  std::string error;  // the last notice of the last attempt
  bool done = false;
};

// Trailing line breaks are dropped first, otherwise the text after the last break would be empty:
// "a\nb\n" gives "b". Text without a break is returned whole.
std::string lastLine(const std::string& text) {
  std::string_view t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
    t.remove_suffix(1);
  const std::size_t nl = t.rfind('\n');
  return std::string(nl == std::string_view::npos ? t : t.substr(nl + 1));
}

class FleetRun {
 public:
  FleetRun(const CommandLine& line, const PanelOptions& options, Console console, FleetList list)
      : line_(line),
        options_(options),
        console_(console),
        list_(std::move(list)),
        outcomes_(list_.panels.size()) {}

  ExitCode run() {
    for (const FleetLineNote& n : list_.invalid)
      console_.err << line_.args[0] << ":" << n.lineNumber << ": " << n.text << '\n';
    for (const FleetLineNote& n : list_.duplicates)
      console_.err << line_.args[0] << ":" << n.lineNumber << ": " << n.text
                   << ", backed up once\n";
    {
      // Ctrl-C: no new panel starts, the sessions in progress are closed.
      InterruptWatch watch([this] { stop_ = true; });
      // No more threads than panels: 8 jobs for 3 panels give min(8, 3) = 3. The inner max keeps
      // the count from falling to 0 for an empty list, which the loop condition handles.
      const int jobs =
          std::min<int>(line_.jobs, std::max<int>(1, static_cast<int>(list_.panels.size())));
      std::vector<std::unique_ptr<QThread>> threads;
      QEventLoop loop;
      std::atomic<int> running = 0;
      for (int j = 0; j < jobs && !list_.panels.empty(); ++j) {
        std::unique_ptr<QThread> t(QThread::create([this] { work(); }));
        // The loop object is the receiver, so the lambda runs in this thread, and not before
        // exec() processes events. A worker that ends at once therefore cannot bring the count to
        // 0 while others are still being started.
        QObject::connect(t.get(), &QThread::finished, &loop, [&] {
          if (--running == 0)
            loop.quit();
        });
        ++running;
        t->start();
        threads.push_back(std::move(t));
      }
      // With no threads nothing would call quit(), and exec() would never return.
      if (!threads.empty())
        loop.exec();
      for (auto& t : threads)
        t->wait();
    }
    return report();
  }

 private:
  void work() {
    for (;;) {
      // The atomic increment gives each worker a different index, so no two write the same slot.
      // The stop flag is tested after taking the index; that panel simply stays not run.
      const std::size_t i = next_++;
      if (i >= list_.panels.size() || stop_)
        return;
      outcomes_[i] = backUp(list_.panels[i]);
      printLine(i);
    }
  }

  Outcome backUp(const FleetPanel& panel) {
    CommandLine one = line_;
    one.command = Command::Backup;
    one.json = false;
    // The route is rebuilt from nothing but the panel and the shared receiver, so that no host or
    // account from the command line mixes with the listed one.
    one.route = Route{};
    one.route.kind = panel.kind;
    one.route.receiver = line_.route.receiver;
    (panel.kind == RouteKind::Host ? one.route.host : one.route.account) = panel.id;
    const std::optional<std::string> name = archive::panelFolderName(panel.id);
    one.args = {line_.outDir.empty() ? std::string{}
                                     : (fs::path(line_.outDir) / (*name + ".kvr")).string()};
    Outcome o;
    for (o.attempts = 1; o.attempts <= kAttempts; ++o.attempts) {
      fs::path archived;
      // Sessions run side by side, so each writes to its own buffers instead of the console.
      // Progress is off, and interrupts reach the session through the shared stop flag, since the
      // run has its own watch.
      PanelOptions opt = options_;
      opt.showProgress = false;
      opt.watchInterrupts = false;
      opt.stop = &stop_;
      opt.archived = &archived;
      std::ostringstream out;
      std::ostringstream err;
      o.result = runPanelCommand(one, opt, Console{out, err});
      o.error = lastLine(err.str());
      o.file = line_.outDir.empty() ? archived.string() : one.args[0];
      // Only PanelFailed is worth another try; other results end the loop at once. Leaving by
      // break at the last attempt keeps attempts at 2, where the loop's own increment would make
      // it 3.
      if (o.result != ExitCode::PanelFailed || stop_ || o.attempts == kAttempts)
        break;
    }
    o.done = true;
    return o;
  }

  std::string panelText(const FleetPanel& p) const {
    return p.kind == RouteKind::Host ? "host " + p.id : p.id;
  }

  void printLine(std::size_t i) {
    const Outcome& o = outcomes_[i];
    std::ostringstream text;
    text << panelText(list_.panels[i]) << ": ";
    if (o.result == ExitCode::Ok)
      text << "backed up to " << o.file;
    else
      text << "failed" << (o.error.empty() ? std::string{} : ": " + o.error);
    if (o.attempts > 1)
      text << " (tried twice)";
    // The line is composed before locking and written in one piece, so lines of different workers
    // do not interleave. With JSON it goes to the error stream, which keeps standard output
    // parseable.
    const std::lock_guard lock(printing_);
    (line_.json ? console_.err : console_.out) << text.str() << '\n' << std::flush;
  }

  ExitCode report() {
    int ok = 0;
    int failed = 0;
    int skipped = 0;
    // No lock is needed here: the workers have been joined, so nothing writes to the outcomes now.
    for (const Outcome& o : outcomes_) {
      if (!o.done)
        ++skipped;
      else if (o.result == ExitCode::Ok)
        ++ok;
      else
        ++failed;
    }
    const int invalid = static_cast<int>(list_.invalid.size());
    if (line_.json) {
      std::ostream& out = console_.out;
      out << "{\n  \"panels\": [";
      for (std::size_t i = 0; i < outcomes_.size(); ++i) {
        const FleetPanel& p = list_.panels[i];
        const Outcome& o = outcomes_[i];
        const char* result = !o.done ? "not run" : o.result == ExitCode::Ok ? "ok" : "failed";
        out << (i ? "," : "") << "\n    {\"panel\": " << jsonString(p.id)
            << ", \"route\": " << (p.kind == RouteKind::Host ? "\"host\"" : "\"account\"")
            << ", \"line\": " << p.lineNumber << ", \"result\": \"" << result << "\""
            << ", \"attempts\": " << o.attempts << ", \"file\": "
            << (o.result == ExitCode::Ok ? jsonString(o.file) : std::string("null"))
            << ", \"error\": "
            << (o.done && o.result != ExitCode::Ok ? jsonString(o.error) : std::string("null"))
            << "}";
      }
      out << (outcomes_.empty() ? "" : "\n  ") << "],\n  \"invalidLines\": [";
      for (std::size_t i = 0; i < list_.invalid.size(); ++i)
        out << (i ? ", " : "") << list_.invalid[i].lineNumber;
      out << "],\n  \"backedUp\": " << ok << ",\n  \"failed\": " << failed
          << ",\n  \"notRun\": " << skipped << "\n}\n";
    } else {
      console_.out << ok << " of " << outcomes_.size() << " panels backed up, " << failed
                   << " failed";
      if (skipped > 0)
        console_.out << ", " << skipped << " not run (interrupted)";
      if (invalid > 0)
        console_.out << "; " << invalid << " invalid line" << (invalid > 1 ? "s" : "");
      console_.out << '\n';
    }
    // An interrupt outranks the counts, even when every panel was backed up. Otherwise an invalid
    // line alone is enough for PanelFailed, while duplicates do not affect the result.
    if (stop_)
      return ExitCode::Interrupted;
    return failed == 0 && invalid == 0 ? ExitCode::Ok : ExitCode::PanelFailed;
  }

  const CommandLine& line_;
  const PanelOptions& options_;
  Console console_;
  // Declared before outcomes_, whose size is taken from it during construction. It is const, so
  // workers read it without a lock.
  const FleetList list_;
  // Sized once and never resized, so workers can write to different elements at the same time.
  std::vector<Outcome> outcomes_;
  std::atomic<std::size_t> next_ = 0;
  std::atomic<bool> stop_ = false;
  std::mutex printing_;
};

}  // namespace

ExitCode runFleetBackup(const CommandLine& line, const PanelOptions& options, Console console) {
  std::vector<std::uint8_t> bytes;
  if (const std::error_code ec = common::readWholeFile(fs::path(line.args[0]), bytes, 1U << 24)) {
    console.err << "Não foi possível ler a lista \"" << line.args[0] << "\": " << ec.message()
                << '\n';
    return ExitCode::FileError;
  }
  // Nothing would be kept: refused before any panel is called.
  if (line.outDir.empty() && line.noArchive) {
    console.err << "backup-all: --no-archive needs --out DIR\n";
    return ExitCode::Usage;
  }
  if (!line.outDir.empty()) {
    std::error_code ec;
    if (!fs::is_directory(fs::path(line.outDir), ec) || ::access(line.outDir.c_str(), W_OK) != 0) {
      console.err << "Não foi possível gravar na pasta \"" << line.outDir
                  << "\": a pasta não existe ou não permite gravação.\n";
      return ExitCode::FileError;
    }
  }
  // The view covers the raw bytes without copying; the parsed list holds its own strings and does
  // not depend on them afterwards.
  FleetList list =
      parseFleetList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  FleetRun run(line, options, console, std::move(list));
  return run.run();
}

}  // namespace zelvox::cli
