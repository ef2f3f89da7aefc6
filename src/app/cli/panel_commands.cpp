/*
 * Carries one command line through a whole panel session: input files are read and targets
 * checked, the panel is called and its model awaited, the command is performed and the link
 * closed. Transfers work on the single image_ member, which is prepared before each download or
 * upload; results go to the panel archive and, for downloads, to the user's file. Arming, bypass,
 * clock and output commands instead queue requests on the online monitor and wait for a poll cycle
 * to take them. The pump's tick handler drives the engine's timer, and the interrupted_ flag stops
 * later steps and affects the exit code.
 */
#include "app/cli/panel_commands.h"

#include <unistd.h>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/cli/cli_transfer_hooks.h"
#include "app/cli/cli_window.h"
#include "image/decoded_fields.h"
#include "app/cli/field_report.h"
#include "app/cli/history_command.h"
#include "app/cli/interrupt_watch.h"
#include "app/cli/interrupted_store.h"
#include "app/cli/scaled_event_pump.h"
#include "common/file_io.h"
#include "common/file_messages.h"
#include "events/event_code_file.h"
#include "events/event_file.h"
#include "image/config_blocks.h"
#include "image/editor_sync.h"
#include "image/kvr_file.h"
#include "image/model_table.h"
#include "link/engine/block_transfers.h"
#include "link/engine/link_engine.h"
#include "link/engine/link_texts.h"
#include "link/transport/link_log.h"
#include "link/transport/local_address.h"
#include "link/transport/qt_event_pump.h"
#include "link/transport/qt_serial_transport.h"
#include "link/transport/qt_tcp_transport.h"
#include "online/engine_poll_link.h"
#include "online/online_monitor.h"
#include "online/panel_status.h"
#include "online/status_texts.h"
#include "online/trouble_texts.h"
#include "settings/serial_settings.h"

namespace zelvox::cli {
namespace {

namespace fs = std::filesystem;

// Texts of this tool's own refusals (the link's notices come from the engine).
constexpr std::string_view kOtherModel =
    "O arquivo é de outro modelo que o painel conectado; use --force para enviar assim mesmo.";
constexpr std::string_view kNoStatus = "O painel não informou o seu estado.";
constexpr std::string_view kCommandNotSent = "O comando não foi enviado ao painel.";
// Compared with the last notice at the end of onlineCommand and not printed from here, so it has
// to match the notice's text byte for byte.
constexpr std::string_view kOpenZones = "ERRO zonas abertas";
constexpr std::string_view kModemRoute = "Modem não responde corretamente";
constexpr std::string_view kNothingChanges = "Nenhum campo seria alterado; nada foi enviado.";
constexpr std::string_view kFieldsChange = " campo(s) seriam alterados; nada foi enviado.";
// The parenthesis stays open on purpose: the onResume hook appends the counts and closes it, as in
// "(3 de 22 blocos)".
constexpr std::string_view kResuming = "Continuando o download interrompido (";
constexpr std::string_view kReprogrammed =
    "O painel mudou desde o download interrompido: todos os blocos foram lidos de novo.";
constexpr std::string_view kNotKept =
    "Não foi possível guardar os blocos já recebidos para continuar o download depois.";
constexpr std::string_view kInterrupted =
    "Interrompido: a conexão com o painel será encerrada assim que possível.";

// How long the panel's call-back may take after a "C" answer.
constexpr std::int64_t kCallBackWaitMs = 120'000;

bool isDottedIpv4(const std::string& s) {
  int dots = 0;
  int digits = 0;
  for (const char c : s) {
    if (c == '.') {
      if (digits == 0)
        return false;
      ++dots;
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      if (++digits > 3)
        return false;
    } else {
      return false;
    }
  }
  return dots == 3 && digits > 0;
}

// Besides starting the call, this request is what engineKey derives the panel's key from, so a
// change to the fields filled here can also change which kept downloads are recognised as this
// panel's.
link::ConnectRequest connectRequest(const CommandLine& line) {
  link::ConnectRequest r;
  switch (line.route.kind) {
    case RouteKind::Host:
      r.route = isDottedIpv4(line.route.host) ? link::ConnectRoute::Address
                                              : link::ConnectRoute::HostName;
      r.address = line.route.host;
      r.hostName = line.route.host;
      break;
    case RouteKind::Account:
      r.route = link::ConnectRoute::Account;
      r.account = line.route.account;
      break;
    case RouteKind::Modem:
    case RouteKind::None:
      r.route = link::ConnectRoute::Phone;
      r.phoneNumber = line.route.phone;
      break;
  }
  r.password = line.password.value_or(std::string{});
  return r;
}

// Reads a configuration file before connecting; false (notice printed) when it
// cannot be read.
bool readKvr(const std::string& file, image::ConfigImage& image, Console& c) {
  const image::KvrResult r = image::loadKvr(fs::path(file), image);
  if (!r.ok())
    c.err << r.message << '\n';
  return r.ok();
}

bool writeKvr(const std::string& file, const image::ConfigImage& image, Console& c) {
  const image::KvrResult r = image::saveKvr(fs::path(file), image);
  if (!r.ok())
    c.err << r.message << '\n';
  return r.ok();
}

// One run against a panel: the link engine on the Qt event loop, the block
// transfers and the online monitor, as the window wires them.
class PanelRun {
 public:
  // The engine, hooks, transfers and poll link take references to other members or lambdas that
  // use this object, so the object must stay where it was built. The lambdas read the session and
  // settings when they are called, not now.
  PanelRun(const CommandLine& line, const PanelOptions& options, Console console)
      : line_(line),
        options_(options),
        console_(console),
        pump_(qtPump_, line.timeoutScale),
        window_(console.err, connectRequest(line), options.showProgress),
        settings_(linkSettingsFor(line, options.settings)),
        // A receiver program "on this computer" answers on loopback.
        engine_(link::LinkEngine::Dependencies{pump_, serial_, tcp_, window_, trace_,
                                               [this] { return settings_; },
                                               [] { return link::LocalReceiverAddress(); }}),
        hooks_(
            image_, monitor_, [this] { return panelModelIndex(); },
            [this]() -> const image::PanelSession& { return panelSession(); }),
        transfers_(engine_, hooks_, image_),
        online_(engine_, monitor_, hooks_, [this] { window_.setOnlinePage(true); }),
        archive_(archiveFor(line)) {
    // The poll cycle is set here and not through the constructor because online_ itself needs the
    // finished engine.
    engine_.setPollCycle(&online_);
    // Runs on each pump tick. The stop flag stays set once raised, so the test of interrupted_
    // keeps interrupt() from running again on every later tick; the engine's timer is still driven
    // afterwards, which lets the session close.
    pump_.setTickHandler([this] {
      if (options_.stop && options_.stop->load() && !interrupted_)
        interrupt();
      engine_.OnlineTimerTimer();
    });
    hooks_.onResume = [this](int had, int total) {
      console_.err << kResuming << had << " de " << total << " blocos)\n" << std::flush;
    };
    transfers_.planned().setFullUpload(line_.full);
  }

  // The destructor's body runs before the members are destroyed, so the engine shuts down while
  // its transports, window, pump and poll cycle still exist.
  ~PanelRun() { engine_.FormDestroy(); }

  ExitCode run() {
    image::ConfigImage input;
    if (!readInputs(input))
      return ExitCode::FileError;
    // Created only after the input files are read, so until then Ctrl-C acts as usual. As a local
    // it is destroyed before the members that interrupt() uses.
    std::optional<InterruptWatch> watch;
    if (options_.watchInterrupts)
      watch.emplace([this] { interrupt(); });
    ExitCode result = ExitCode::PanelFailed;
    // Kept downloads are loaded before the command, so that it can resume them, and stored after
    // it even when it failed, which is the case they exist for. If the connection never came up,
    // the files on disk are left as they were.
    if (connect()) {
      loadInterrupted();
      result = perform(input);
      keepInterrupted();
    }
    engine_.endRunAfterSession();  // the program exits next: no modem to prepare for a call
    disconnect();
    // What the engine left to the event loop is done before the run ends: the notice of a link
    // that was lost during the command is posted from the handler that heard of it.
    pump_.serviceEvents();
    window_.endProgress();
    // Work that was finished before the interruption took effect stands.
    return interrupted_ && result != ExitCode::Ok ? ExitCode::Interrupted : result;
  }

 private:
  // --- downloads that a dropped call ended, kept in the archive -----------------

  InterruptedStore interruptedStore() const { return InterruptedStore(archive_.root()); }

  // Must give the same key as the engine gives its own interrupted downloads; keepInterrupted
  // compares the two, and loadInterrupted labels what it reads with this one.
  std::string engineKey() const { return link::panelKeyOf(connectRequest(line_)); }

  void loadInterrupted() {
    const std::optional<archive::PanelKey> key = panelKeyFor(line_.route);
    if (line_.noArchive || !key)
      return;
    for (const auto kind : {link::DownloadKind::Configuration, link::DownloadKind::Events}) {
      if (auto kept = interruptedStore().load(*key, engineKey(), kind))
        transfers_.planned().keepInterruptedDownload(std::move(*kept));
    }
  }

  void keepInterrupted() {
    const std::optional<archive::PanelKey> key = panelKeyFor(line_.route);
    if (line_.noArchive || !key)
      return;
    for (const auto kind : {link::DownloadKind::Configuration, link::DownloadKind::Events}) {
      // Stays null when no download of this kind is pending for this panel. save then removes the
      // file, so a download that has been completed is not resumed again by the next run.
      const link::InterruptedDownload* kept = nullptr;
      for (const auto& d : transfers_.planned().interruptedDownloads()) {
        if (d.kind == kind && d.panelKey == engineKey())
          kept = &d;
      }
      // The user is told only when blocks would be lost; a stale file that could not be removed
      // gives no notice.
      if (!interruptedStore().save(*key, kind, kept) && kept)
        console_.err << kNotKept << '\n';
    }
    // lastResume is empty when nothing was resumed in this run, so the notice needs both a resume
    // and a panel found changed.
    if (const auto& r = transfers_.planned().lastResume(); r && r->reprogrammed)
      console_.err << kReprogrammed << '\n';
  }

  // --- files read before the panel is called -----------------------------------

  bool readInputs(image::ConfigImage& input) {
    const auto& args = line_.args;
    switch (line_.command) {
      case Command::UploadConfig:
      case Command::UploadMessages:
      case Command::Restore:
        return readKvr(args[0], input, console_);
      // The codes are loaded into the otherwise default input image, from which perform later
      // copies them to image_. The staging object is only needed while the file is read.
      case Command::UploadCodes: {
        events::CefStaging staging;
        const events::FileResult r = events::loadCef(fs::path(args[0]), input, staging);
        if (!r.ok())
          console_.err << r.message << '\n';
        return r.ok();
      }
      case Command::DownloadMessages: {
        std::error_code ec;
        // An existing target is also an input: its contents become the base that the messages are
        // downloaded into. A missing file is no error, but one that exists and cannot be read
        // stops the run before the panel is called.
        if (fs::exists(fs::path(args[0]), ec) && !readKvr(args[0], input, console_))
          return false;
        return writableTarget(args[0], image::kKvrFileSize);
      }
      case Command::Backup:
        // No file: the backup goes into the panel archive only (backup-all without --out).
        return args[0].empty() || writableTarget(args[0], image::kKvrFileSize);
      case Command::DownloadConfig:
        return writableTarget(args[0], image::kKvrFileSize);
      case Command::DownloadEvents:
        return writableTarget(args[0], events::EventBuffer::kSize);
      case Command::DownloadCodes:
        return writableTarget(args[0], events::CefStaging::kSize);
      // The remaining commands neither read nor write a file named on the command line.
      default:
        return true;
    }
  }

  // A download that could not be saved would be lost: the file it goes to (a folder, a
  // read-only file, a FIFO, a full disk, a folder that cannot be written) is checked before
  // the panel is called.
  bool writableTarget(const std::string& file, std::size_t bytes) {
    if (const std::error_code ec = common::checkWritable(fs::path(file), bytes))
      return fail(common::writeFailedText(fs::path(file), ec));
    return true;
  }

  // The constant false lets callers print and fail in one expression: in "r.ok() ||
  // fail(r.message) ? Ok : FileError" the message appears only on failure, and the choice then
  // falls on FileError.
  bool fail(const std::string& text) {
    console_.err << text << '\n';
    return false;
  }

  // Ctrl-C: an attempt is cancelled and an open session closed, as the
  // connect command does; during a block transfer the command is disabled, so
  // the transfer ends first and no further step runs.
  void interrupt() {
    window_.endProgress();
    console_.err << kInterrupted << '\n' << std::flush;
    // Set before the command is triggered, so that the waits and step() see the interruption at
    // their next check, whatever the command itself manages to do.
    interrupted_ = true;
    // Idle, the command would open a session: only cancel or disconnect.
    if (engine_.callPanel().caption != link::CallPanelCaption::Connect)
      engine_.triggerCallPanel();
  }

  // A step of a command runs only while the user has not interrupted.
  bool step(const std::function<bool()>& transfer) { return !interrupted_ && transfer(); }

  // --- session -----------------------------------------------------------------

  bool connect() {
    engine_.InitModem();
    // On the modem route there is no point in dialling without a ready modem. The tool's own text
    // is used only when the engine has not already given a more exact notice.
    if (line_.route.kind == RouteKind::Modem && !engine_.session().ModemReady) {
      if (window_.notices().empty())
        window_.showNotice(std::string(kModemRoute));
      return false;
    }
    engine_.CallPanelExecute();
    // The interruption may have come in from the event loop during the call. Returning false skips
    // the command, and run() still calls disconnect() for a session that did open.
    if (interrupted_)
      return false;
    // A call-back is recognised only by the text of the last notice. The session is not up yet at
    // this point, so the wait must not require one (needSession is false).
    if (!engine_.session().Connected && lastNotice() == link::texts::kCallBack) {
      // The panel calls back; the engine answers the call by itself.
      waitUntil([this] { return engine_.session().Connected; }, kCallBackWaitMs, false);
    }
    if (!engine_.session().Connected) {
      if (window_.notices().empty())
        window_.showNotice(std::string(link::texts::kNoAnswer));
      return false;
    }
    // The first poll cycle runs on the next tick; its status reply fixes the
    // panel's model and firmware and shows the transfer commands.
    if (!waitUntil([this] { return engine_.session().PanelModel != 0; }, replyWaitMs(15), true)) {
      if (engine_.session().Connected)
        window_.showNotice(std::string(kNoStatus));
      return false;
    }
    return true;
  }

  void disconnect() {
    // The same command opens and closes a session, so it runs only while it is captioned
    // Disconnect. Without the test, a link already lost could be dialled again at the end of a
    // run.
    const link::CallPanelState& command = engine_.callPanel();
    if (engine_.session().Connected && command.caption == link::CallPanelCaption::Disconnect &&
        command.enabled) {
      engine_.CallPanelExecute();
    }
  }

  // Services events until done() holds; false when the session ended first
  // (if it must stay up) or the time ran out.
  bool waitUntil(const std::function<bool()>& done, std::int64_t maxMs, bool needSession) {
    // The deadline and the comparison below both use the pump's clock; mixing in another clock
    // would break the limit when the run's time is scaled.
    const std::int64_t deadline = pump_.nowMs() + maxMs;
    // done() is tested before the ways to fail, so a result that arrives together with an
    // interruption, the end of the session or the deadline still counts as success.
    while (!done()) {
      if (interrupted_ || (needSession && !engine_.session().Connected) || pump_.nowMs() > deadline)
        return false;
      // Handling events here is what lets ticks, replies and signals through; without it the
      // condition could not change.
      pump_.waitForEvents();
    }
    return true;
  }

  // n reply time-outs of the current route, in milliseconds of this run.
  std::int64_t replyWaitMs(int n) const {
    // A tick is 100 ms, and 20 ticks are added as a margin. With a time-out of 30 ticks, n = 15
    // and a scale of 1, this gives 15 * 30 + 20 = 470 ticks, or 47000 ms; a scale of 0.1 makes it
    // 4700 ms.
    const double ticks = static_cast<double>(n) * engine_.counters().ReplyTimeoutTicks + 20;
    return static_cast<std::int64_t>(ticks * 100.0 * line_.timeoutScale);
  }

  // Gives an empty string when there is no notice, so callers can compare it with a text without
  // testing for that first.
  std::string lastNotice() const {
    return window_.notices().empty() ? std::string{} : window_.notices().back();
  }

  const image::PanelSession& panelSession() const { return engine_.session(); }

  // A code the model table does not know falls back to index 0, so callers get an index in every
  // case but cannot tell an unknown model from the first one.
  int panelModelIndex() const {
    return image::modelIndexForCode(engine_.session().PanelModel).value_or(0);
  }

  // --- commands ------------------------------------------------------------------

  ExitCode perform(image::ConfigImage& input) {
    // The file is empty for commands without arguments; the cases that write to it depend on
    // readInputs having checked the target.
    const std::string file = line_.args.empty() ? std::string{} : line_.args[0];
    switch (line_.command) {
      case Command::Status:
        printStatus();
        return ExitCode::Ok;
      case Command::DownloadConfig:
        // The image starts from defaults for the connected model, so whatever the download does
        // not overwrite holds a defined value. This can only be done once the panel's model is
        // known.
        image_ = newConfiguration(panelModelIndex(), options_.codes);
        if (!transfers_.ConfigDownloadExecute())
          return ExitCode::PanelFailed;
        // The result is ignored here because the user's file decides the exit code; the archive
        // copy is made first and so exists even if saving that file fails.
        keepImage(archive::EntryKind::Config);
        return save(file);
      case Command::Backup: {
        if (!downloadWhole())
          return ExitCode::PanelFailed;
        // Without a file the archive copy is the only product, so failing to keep it fails the
        // command. With a file, the file alone decides.
        const bool kept = keepImage(archive::EntryKind::Config);
        if (file.empty())
          return kept ? ExitCode::Ok : ExitCode::FileError;
        return save(file);
      }
      case Command::DownloadMessages:
        // Starts from the image readInputs loaded, so the rest of an existing file is carried over
        // and the downloaded messages are placed in it.
        image_ = fs::exists(fs::path(file)) ? input
                                            : newConfiguration(panelModelIndex(), options_.codes);
        if (!transfers_.BtnDwnloadMsgsClick())
          return ExitCode::PanelFailed;
        keepImage(archive::EntryKind::Messages);
        return save(file);
      case Command::DownloadCodes: {
        image_ = newConfiguration(panelModelIndex(), options_.codes);
        if (!transfers_.DownCodEveClick())
          return ExitCode::PanelFailed;
        events::CefStaging staging;
        keep(archive::EntryKind::Codes, events::cefBytes(image_, staging));
        const events::FileResult r = events::saveCef(fs::path(file), image_, staging);
        return r.ok() || fail(r.message) ? ExitCode::Ok : ExitCode::FileError;
      }
      case Command::DownloadEvents: {
        // A successful transfer is not enough: the event buffer is dereferenced below, so its
        // absence has to count as a failure here.
        if (!transfers_.EventsDownloadExecute() || !hooks_.events())
          return ExitCode::PanelFailed;
        keep(archive::EntryKind::Events, hooks_.events()->bytes);
        const events::FileResult r = events::saveEvm(fs::path(file), *hooks_.events());
        return r.ok() || fail(r.message) ? ExitCode::Ok : ExitCode::FileError;
      }
      case Command::UploadConfig:
      case Command::Restore:
        return uploadConfiguration(input);
      case Command::UploadMessages:
        image_ = input;
        if (!transfers_.ActSendMessagesExecute())
          return ExitCode::PanelFailed;
        // Uploads are archived only after the transfer succeeded, so an entry of this kind stands
        // for something the panel received.
        keepImage(archive::EntryKind::MessagesUpload);
        reportUpload("");
        return ExitCode::Ok;
      case Command::UploadCodes: {
        image_ = input;
        if (!transfers_.UpCodEvClick())
          return ExitCode::PanelFailed;
        keep(archive::EntryKind::CodesUpload, events::cefBytes(image_, events::CefStaging{}));
        reportUpload("");
        return ExitCode::Ok;
      }
      default:
        return onlineCommand();
    }
  }

  // Configuration, messages and event codes into a fresh image, as a backup.
  bool downloadWhole() {
    // The three downloads fill one image in turn, and the first that fails or is interrupted ends
    // the chain. image_ may then be partly filled, which is why callers return without archiving
    // or saving it.
    image_ = newConfiguration(panelModelIndex(), options_.codes);
    return step([&] { return transfers_.ConfigDownloadExecute(); }) &&
           step([&] { return transfers_.BtnDwnloadMsgsClick(); }) &&
           step([&] { return transfers_.DownCodEveClick(); });
  }

  // upload-config and restore: what the panel holds is downloaded and kept
  // first (a restore also replaces the messages and codes, so those too); the
  // file is sent written back under the panel's rules, as the window sends it.
  ExitCode uploadConfiguration(const image::ConfigImage& input) {
    if (!modelMatches(input))
      return ExitCode::PanelFailed;
    const bool restore = line_.command == Command::Restore;
    std::optional<image::ConfigImage> current;
    // The panel is read first for either of two reasons: to archive its old contents or to have
    // something to compare in a dry run. With the archive off and no dry run, the upload starts
    // directly.
    if (!line_.noArchive || line_.dryRun) {
      if (restore) {
        if (!downloadWhole())
          return ExitCode::PanelFailed;
      } else {
        image_ = newConfiguration(panelModelIndex(), options_.codes);
        if (!step([&] { return transfers_.ConfigDownloadExecute(); }))
          return ExitCode::PanelFailed;
      }
      // Copied now because image_ is overwritten with the file's contents before the upload.
      current = image_;
      keepImage(archive::EntryKind::Config);
    }
    // A dry run always passes through the download above, so current holds a value here.
    if (line_.dryRun)
      return previewUpload(*current, input);
    // step() checks only before a transfer starts. An interruption during the last download is
    // caught here, before anything is written to the panel.
    if (interrupted_)
      return ExitCode::Interrupted;
    image_ = input;
    if (!transfers_.ConfigUploadExecute())
      return ExitCode::PanelFailed;
    // Archived as soon as the configuration is in the panel. If the messages or codes of a restore
    // fail afterwards, this entry and the first report remain as a record of what was sent.
    keepImage(archive::EntryKind::Upload);
    reportUpload(restore ? "configuration: " : "");
    if (restore) {
      if (!step([&] { return transfers_.ActSendMessagesExecute(); }))
        return ExitCode::PanelFailed;
      // The report reads the planner's last upload, so it has to be printed after each transfer
      // and before the next one replaces it.
      reportUpload("messages: ");
      if (!step([&] { return transfers_.UpCodEvClick(); }))
        return ExitCode::PanelFailed;
      reportUpload("event codes: ");
    }
    return ExitCode::Ok;
  }

  // --dry-run: the fields the panel would hold differently, nothing sent.
  ExitCode previewUpload(const image::ConfigImage& current, const image::ConfigImage& input) {
    // Works on a copy because the write-back changes the image it is given, and the caller's input
    // is const.
    image::ConfigImage sent = input;
    const image::UpdateResult written = image::WriteBackForUpload(sent, panelSession());
    if (!written) {
      window_.showNotice(std::string(link::texts::kUploadRefused) + written.message);
      return ExitCode::PanelFailed;
    }
    // Compares the panel's present contents with the predicted contents after the upload, not with
    // the file itself, so differences that this upload would not carry over are not listed.
    const image::ConfigImage after = image::afterConfigUpload(current, sent, panelModelIndex());
    const std::vector<std::string> lines =
        diffFields(decodeConfiguration(current), decodeConfiguration(after));
    // The changed fields go to standard output and the summary to standard error, so the list can
    // be piped without the count.
    for (const std::string& l : lines)
      console_.out << l << '\n';
    if (lines.empty())
      console_.err << kNothingChanges << '\n';
    else
      console_.err << lines.size() << kFieldsChange << '\n';
    return ExitCode::Ok;
  }

  // --- the panel archive -------------------------------------------------------

  // A copy that cannot be kept is one notice; the command's own result stands.
  // True when the copy is in the archive.
  bool keep(archive::EntryKind kind, std::span<const std::uint8_t> bytes) {
    if (line_.noArchive)
      return false;
    // A route without a panel key is skipped silently, like a run with the archive off; only a
    // failed store prints a message. The archived path is overwritten by each copy, so after an
    // upload that first saved the old contents it names the upload's entry.
    const std::optional<archive::PanelKey> key = panelKeyFor(line_.route);
    if (!key)
      return false;
    const archive::StoreResult r = archive_.store(*key, kind, bytes);
    if (!r)
      console_.err << r.message << '\n';
    else if (options_.archived)
      *options_.archived = r.path;
    return r.ok();
  }

  bool keepImage(archive::EntryKind kind) { return keep(kind, image::kvrBytes(image_)); }

  // "1 of 22 blocks sent, verified": what the upload wrote and read back.
  void reportUpload(std::string_view what) {
    const link::UploadReport& r = transfers_.planned().lastUpload();
    console_.out << what << r.verified << " of " << r.planned << " blocks sent, verified\n";
  }

  ExitCode save(const std::string& file) {
    return writeKvr(file, image_, console_) ? ExitCode::Ok : ExitCode::FileError;
  }

  bool modelMatches(const image::ConfigImage& input) {
    // Both sides are table indexes, while the session itself holds the panel's model code;
    // panelModelIndex() does that conversion.
    const int fileModel = image::modelByIndex(input.model).index;
    if (fileModel == panelModelIndex() || line_.force)
      return true;
    auto caption = [](int model) {
      std::string_view c = image::modelByIndex(model).caption;
      // Table captions may end in spaces, which would show inside the parentheses: "ABC  " becomes
      // "ABC".
      while (!c.empty() && c.back() == ' ')
        c.remove_suffix(1);
      return std::string(c);
    };
    window_.showNotice(std::string(kOtherModel) + " (" + caption(fileModel) + " / " +
                       caption(panelModelIndex()) + ")");
    return false;
  }

  // The Online page's buttons: the click queues the request, the next poll
  // cycle sends it.
  ExitCode onlineCommand() {
    window_.setOnlinePage(true);
    online::OnlinePageState& page = monitor_.page();
    switch (line_.command) {
      case Command::Arm:
        // The mode text must already have been validated, since the result is dereferenced
        // directly. The index is set before the click, which acts on the page's state.
        page.RGSelAtvDtvModeIndex = *armModeFromText(line_.args[0]);
        monitor_.BtnAtvDtvClick(online_);
        break;
      case Command::Bypass: {
        if (line_.none) {
          monitor_.Button5Click();
          break;
        }
        // The set drops repeated zones, so "5 5 12" selects zones 5 and 12 once each. The
        // arguments must be numbers, because std::stoi throws otherwise.
        std::set<int> zones;
        for (const std::string& z : line_.args)
          zones.insert(std::stoi(z));
        // The grid has ten columns and counts from 0, with the column passed first: zone 10 is
        // column 9, row 0, and zone 12 is column 1, row 1.
        for (const int zone : zones)
          monitor_.DrawGrid1SelectCell((zone - 1) % 10, (zone - 1) / 10);
        break;
      }
      case Command::SetClock: {
        // The computer's time is sent unless the command line gives one. The parsed year counts
        // from 2000, so 25 becomes 2025.
        online::LocalDateTime t = online::SystemLocalTime();
        if (!line_.args.empty()) {
          const auto c = *parseClockText(line_.args[0]);
          t.date = {2000 + c[0], c[1], c[2]};
          t.time = {c[3], c[4], c[5]};
        }
        page.CheckBox2 = false;  // the pickers hold the time to send
        page.DateTimePicker1 = t.date;
        page.DateTimePicker2 = t.time;
        monitor_.Button4Click(online_);
        break;
      }
      case Command::SirenOff:
        monitor_.BtnSireneClick();
        break;
      case Command::Pgm:
        if (line_.args[0] == "1")
          monitor_.BtnPGM1Click();
        else
          monitor_.BtnPGM2Click();
        break;
      case Command::ClearTriggers:
        monitor_.BtnLimparDisparosClick();
        break;
      default:
        return ExitCode::Usage;
    }
    // All request flags must be down and the cycle finished. Waiting for the flags alone could let
    // the run go on to disconnect in the middle of a poll cycle.
    const bool sent = waitUntil(
        [this] {
          const online::OnlineRequests& r = monitor_.requests();
          return !r.BypassRequest && !r.ClockRequest && !r.ArmRequest && r.OutputRequest == 0 &&
                 !r.ClearTriggersRequest && !monitor_.PollCycleRunning();
        },
        replyWaitMs(12), true);
    // Also reached when the session dropped or the user interrupted; run() turns the latter into
    // Interrupted.
    if (!sent) {
      window_.showNotice(std::string(kCommandNotSent));
      return ExitCode::PanelFailed;
    }
    // The requests are cleared in this case too, so only the notice tells that open zones stood in
    // the way. Other notices do not change the result.
    return lastNotice() == kOpenZones ? ExitCode::PanelFailed : ExitCode::Ok;
  }

  void printStatus() {
    // Shows the reply that connect() waited for; nothing more is asked of the panel here.
    const online::PanelStatus& s = monitor_.status();
    const std::uint8_t model = engine_.session().PanelModel;
    const int zones = image::modelByIndex(panelModelIndex()).zoneCount;
    auto zoneList = [&](const online::ZoneBits& bits) {
      std::string list;
      // Bits count from 0 and zones from 1, so bits 0 and 2 print as "1, 3". The model's zone
      // count ends the loop, and bits beyond it are not shown.
      for (int z = 0; z < zones; ++z) {
        if (online::ZoneBit(bits, z))
          list += (list.empty() ? "" : ", ") + std::to_string(z + 1);
      }
      return list.empty() ? std::string("nenhuma") : list;
    };
    auto armed = [](bool on) { return on ? "ativada" : "desativada"; };
    std::ostream& out = console_.out;
    out << online::ModelLabelText(model) << '\n'
        << online::VersionLabelText(engine_.session().PanelFirmware) << '\n'
        << "Partição A: " << armed(s.PartitionAArmed) << '\n'
        << "Partição B: " << armed(s.PartitionBArmed) << '\n'
        << "Zonas abertas: " << zoneList(s.ZoneOpenBits) << '\n'
        << "Zonas violadas: " << zoneList(s.ZoneViolatedBits) << '\n';
    std::string troubles;
    for (int i = 0; i < online::kTroubleCount; ++i) {
      // Troubles are packed eight to a byte, lowest bit first: trouble 10 is bit 2 of byte 1.
      // Those with no text for this model are left out, so the list can read "nenhum" even with a
      // bit set.
      if ((s.TroubleBytes[static_cast<std::size_t>(i / 8)] >> (i % 8)) & 1U) {
        const std::string text = online::TroubleText(i, model);
        if (!text.empty())
          troubles += "  " + text + "\n";
      }
    }
    out << "Problemas:" << (troubles.empty() ? " nenhum\n" : "\n" + troubles)
        << online::SupplyLabelText(s.SupplyRaw, model) << '\n'
        << online::BatteryLabelText(s.BatteryRaw, model) << '\n'
        << online::PanelTimeLabelText(s.ClockHour, s.ClockMinute) << '\n'
        << online::PanelDateLabelText(s.ClockDay, s.ClockMonth, s.ClockYear) << '\n';
  }

  // The command line and options are held by reference and must outlive the run.
  const CommandLine& line_;
  const PanelOptions& options_;
  Console console_;
  // Members are built in the order they are declared, whatever the initializer list says. Each one
  // must stay below those it refers to: pump_ wraps qtPump_, engine_ uses the pump, transports,
  // window and trace, and the hooks, transfers and poll link build on those.
  link::QtEventPump qtPump_;
  ScaledEventPump pump_;
  link::QtSerialTransport serial_;
  link::QtTcpTransport tcp_;
  CliWindow window_;
  link::QtLinkTrace trace_;
  link::LinkSettings settings_;
  link::LinkEngine engine_;
  // Shared by the hooks and the transfers, which keep using this same object; commands therefore
  // assign new contents to it.
  image::ConfigImage image_;
  online::OnlineMonitor monitor_;
  CliTransferHooks hooks_;
  link::BlockTransfers transfers_;
  online::EnginePollLink online_;
  archive::PanelArchive archive_;
  // Set by interrupt() and not cleared again, since the object serves a single run.
  bool interrupted_ = false;
};

}  // namespace

link::LinkSettings linkSettingsFor(const CommandLine& line, link::LinkSettings settings) {
  if (line.password)
    settings.password = *line.password;
  // One port option sets both directions: the port called on the panel and the one used for the
  // receiver.
  if (line.port) {
    settings.panelPort = *line.port;
    settings.receiverPort = *line.port;
  }
  // Without a receiver on the command line, both receiver settings stay as the settings file has
  // them.
  if (!line.route.receiver.empty()) {
    settings.localReceiverIp = "0";
    settings.externalReceiverIp = line.route.receiver;
  }
  if (line.route.kind == RouteKind::Modem) {
    // The device path is derived from the port name, so the two are set together; changing one
    // alone would leave the settings naming two different ports.
    settings.modemDisabled = "0";
    settings.portName = line.route.modem;
    settings.portDevice =
        settings::devicePathForPort(QString::fromStdString(line.route.modem)).toStdString();
  } else {
    // The TCP routes leave the modem alone.
    settings.modemDisabled = "1";
  }
  return settings;
}

// The exit code is settled before run goes out of scope, and its destructor then shuts the engine
// down, also when run() throws and the exception is caught further up.
ExitCode runPanelCommand(const CommandLine& line, const PanelOptions& options, Console console) {
  PanelRun run(line, options, console);
  return run.run();
}

}  // namespace zelvox::cli
