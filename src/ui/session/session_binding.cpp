/*
 * Joins a main window to a panel link for as long as the binding object lives. The constructor
 * builds the settings file, monitor, dialogs, page, engine and transfers in one Parts object, then
 * hands the engine its poll cycle and the pump its tick handler. From then on pump ticks drive the
 * engine, the engine runs the poll cycle, and each cycle ends by painting the Online page from the
 * monitor's state. Menu actions and page buttons go straight to the engine or to the panel
 * transfers. The destructor first undoes what the window holds of the binding, and the pump given
 * by the caller must outlive it.
 */
#include "ui/session/session_binding.h"

#include <QAction>
#include <QFile>
#include <QCloseEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>

#include <functional>
#include <memory>

#include "link/engine/block_transfers.h"
#include "link/engine/event_pump.h"
#include "link/engine/link_engine.h"
#include "link/transport/link_log.h"
#include "link/transport/local_receiver_address.h"
#include "online/engine_poll_link.h"
#include "online/online_monitor.h"
#include "settings/settings_file.h"
#include "settings/settings_for_layers.h"
#include "ui/main_window.h"
#include "ui/session/connect_dialog.h"
#include "ui/session/online_page.h"
#include "ui/session/panel_transfers.h"
#include "ui/session/serial_port_list.h"
#include "ui/session/settings_dialog.h"
#include "ui/session/window_link.h"
#include "ui/session/window_transfer_hooks.h"

namespace zelvox::ui::session {

namespace {

// The engine's poll cycle and page refresh, followed by painting the Online page.
class PaintingPollCycle final : public link::PollCycle {
 public:
  // Keeps only a reference to the inner cycle, so that must live longer than this object. The
  // callback is called without a check and must not be empty.
  PaintingPollCycle(link::PollCycle& inner, std::function<void()> after)
      : inner_(inner), after_(std::move(after)) {}
  // Paints whether or not the inner cycle ran, and passes its result on unchanged.
  bool RunPollCycle() override {
    const bool ran = inner_.RunPollCycle();
    after_();
    return ran;
  }
  void refreshOnlinePage() override {
    inner_.refreshOnlinePage();
    after_();
  }

 private:
  link::PollCycle& inner_;
  std::function<void()> after_;
};

// The caller's pump as this binding's link sees it: what the link posts is dropped once the
// binding has gone, and the tick handler is taken back, since the pump lives on.
class BoundPump final : public link::EventPump {
 public:
  explicit BoundPump(link::EventPump& pump) : pump_(pump) {}
  // The flag is cleared first, so functions still queued in the outer pump do nothing when their
  // turn comes. Without the empty handler the outer pump would go on calling a tick handler that
  // captured the destroyed binding.
  ~BoundPump() override {
    *alive_ = false;
    pump_.setTickHandler({});
  }
  BoundPump(const BoundPump&) = delete;
  BoundPump& operator=(const BoundPump&) = delete;

  void serviceEvents() override { pump_.serviceEvents(); }
  void waitForEvents() override { pump_.waitForEvents(); }
  void pause(int ms) override { pump_.pause(ms); }
  void setTickHandler(std::function<void()> handler) override {
    pump_.setTickHandler(std::move(handler));
  }
  // Each queued function carries its own share of the flag, so the flag can still be read after
  // this object is gone. For example, a modem start posted just before the binding is destroyed
  // finds false and is skipped. Only posted functions need this; the other calls are forwarded and
  // finish while the object exists.
  void post(std::function<void()> fn) override {
    pump_.post([alive = alive_, fn = std::move(fn)] {
      if (*alive) {
        fn();
      }
    });
  }
  std::int64_t nowMs() const override { return pump_.nowMs(); }

 private:
  link::EventPump& pump_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The stored settings with the TCP ports this binding was made for.
link::LinkSettings linkSettingsOf(const settings::ProgramSettings& s,
                                  const SessionBinding::Options& o) {
  // The ports from the options replace whatever the stored settings gave.
  link::LinkSettings l = settings::linkSettingsOf(s);
  l.receiverPort = o.receiverPort;
  l.panelPort = o.panelPort;
  return l;
}

}  // namespace

// Members are built in the order they are declared and destroyed in reverse, and several hold
// references to earlier ones: the engine uses the pump, window and trace, the poll link uses the
// engine, monitor and hooks, and the painting cycle uses the poll link. Keep that order when
// adding a member. The three raw widget pointers are not freed here but in the binding's
// destructor.
struct SessionBinding::Parts {
  Parts(MainWindow& main, Options o, Dependencies deps, SettingsDialogHost settingsHost)
      : options(std::move(o)),
        settingsFile(
            options.settingsPath.isEmpty() ? settings::defaultSettingsPath() : options.settingsPath,
            options.protector),
        pump(deps.pump),
        settingsDialog(new SettingsDialog(settingsFile, std::move(settingsHost), &main)),
        connectDialog(new ConnectDialog(&main)),
        onlinePage(new OnlinePage(monitor)),
        window(main, *connectDialog),
        hooks(main, monitor) {
    window.setOutputGroupHandler([this](bool visible) {
      monitor.page().GBStatusPGMVisible = visible;
      onlinePage->render();
    });
    // The engine gets a function rather than a settings value, so each call reads the file again
    // and a saved change is picked up without rebuilding the engine.
    engine = std::make_unique<link::LinkEngine>(link::LinkEngine::Dependencies{
        pump, deps.serial, deps.tcp, window, trace,
        [this, &main] { return linkSettingsOf(loadSettings(main), options); },
        // "Neste computador": the account route reaches the receiver on loopback.
        [] { return link::LocalReceiverAddress(); }});
    engine->setNoModemNoticeStore([this](const std::string& device) {
      settingsFile.rememberNoModemNotice(QFile::decodeName(QByteArray::fromStdString(device)));
    });
    transfers = std::make_unique<link::BlockTransfers>(*engine, hooks, main.configImage());
    // An empty archive root in the options selects the archive's default folder.
    panel = std::make_unique<PanelTransfers>(
        main, *engine, *transfers,
        archive::PanelArchive(options.archiveRoot.isEmpty()
                                  ? archive::PanelArchive::defaultRoot()
                                  : std::filesystem::path(options.archiveRoot.toStdString())));
    pollLink = std::make_unique<online::EnginePollLink>(*engine, monitor, hooks,
                                                        [this] { window.activateOnlinePage(); });
  }

  // The settings as the link takes them at each modem start. A stored password that cannot
  // be read leaves the connect dialog's password empty, and the user is told why (once per
  // reason, from the event loop).
  settings::ProgramSettings loadSettings(MainWindow& main) {
    settings::ProgramSettings loaded = settingsFile.load();
    // Only the last reason told is remembered, and a good load does not clear it. Reasons A, A, B,
    // A therefore give three notices: A, B and A again.
    if (!loaded.PasswordUnreadable.isEmpty() && loaded.PasswordUnreadable != toldUnreadable) {
      toldUnreadable = loaded.PasswordUnreadable;
      const QString text = settings::storedPasswordUnreadableText(
          loaded.PasswordUnreadable,
          QStringLiteral("Digite a senha ao conectar e grave-a de novo em Configurações."));
      // Posted through the bound pump, so the notice is dropped if the binding goes before the
      // event loop reaches it.
      pump.post([&main, text] { main.ShowNotice(text); });
    }
    return loaded;
  }

  Options options;
  QString toldUnreadable;
  settings::SettingsFile settingsFile;
  BoundPump pump;
  online::OnlineMonitor monitor;
  link::QtLinkTrace trace;
  SettingsDialog* settingsDialog;  // children of the main window, made in this order
  ConnectDialog* connectDialog;
  OnlinePage* onlinePage;  // inside the "Online" page's scroll area
  WindowLink window;
  WindowTransferHooks hooks;
  std::unique_ptr<link::LinkEngine> engine;
  std::unique_ptr<link::BlockTransfers> transfers;
  std::unique_ptr<PanelTransfers> panel;
  std::unique_ptr<online::EnginePollLink> pollLink;
  std::unique_ptr<PaintingPollCycle> painting;
};

// The settings host is made while parts_ is still null. That works because its functions capture
// the binding and look at parts_ only when they are called, so nothing in the Parts constructor
// may call them.
SessionBinding::SessionBinding(MainWindow& main, Options options, Dependencies deps)
    : main_(main),
      parts_(std::make_unique<Parts>(main, std::move(options), deps, settingsHost(deps.localIP))) {
  Parts& p = *parts_;
  p.monitor.SetDecimalSeparator(QLocale().decimalPoint().toStdString());

  // The Online page takes the place of the window's empty one.
  if (auto* sheet = main.pageControl()->findChild<QScrollArea*>(QStringLiteral("TabSheet7"))) {
    // The scroll area deletes its former widget and becomes the page's parent. If the area is not
    // found, the page stays without a parent and the destructor still deletes it.
    sheet->setWidget(p.onlinePage);
  }
  p.onlinePage->setPollLink(p.pollLink.get());
  // Looks the model up at each call, so the zone labels follow the session's current value.
  p.onlinePage->setPanelModelSource([this] { return parts_->engine->session().PanelModel; });

  p.painting =
      std::make_unique<PaintingPollCycle>(*p.pollLink, [this] { parts_->onlinePage->render(); });
  // The cycle and the tick handler are in place before the modem start is posted below.
  p.engine->setPollCycle(p.painting.get());
  p.pump.setTickHandler([this] { parts_->engine->OnlineTimerTimer(); });

  // The window reads the engine's record of the connected panel.
  main.setSessionSource(&p.engine->session());

  wireActions();
  main.installEventFilter(this);
  if (p.options.initModemAtStart) {
    // Posted so that the modem starts from the event loop, after this constructor has returned.
    p.pump.post([this] { parts_->engine->InitModem(); });
  }
}

SessionBinding::~SessionBinding() {
  main_.removeEventFilter(this);
  main_.setSessionSource(nullptr);
  Parts& p = *parts_;
  // Detached before the engine shuts down, so the shutdown cannot run a poll cycle that paints the
  // page.
  p.engine->setPollCycle(nullptr);
  p.engine->FormDestroy();
  // The page and the dialogs use the monitor and the engine, which go with this object.
  if (auto* sheet = main_.pageControl()->findChild<QScrollArea*>(QStringLiteral("TabSheet7"))) {
    if (sheet->widget() == p.onlinePage) {
      // Takes the page back from the scroll area without deleting it, leaving a single delete
      // below. A page that was replaced there in the meantime is left alone.
      sheet->takeWidget();
    }
  }
  delete p.onlinePage;
  // Deleting a child also removes it from the main window's children, so the window will not
  // delete the dialogs a second time.
  delete p.settingsDialog;
  delete p.connectDialog;
}

// The returned function can be called more than once: each call copies the options for its own
// binding. The dialog pointers taken before the move stay valid, since moving the unique_ptr does
// not move the binding.
SessionFactory SessionBinding::factory(Options options, Dependencies deps) {
  return [options = std::move(options), deps](MainWindow& main) {
    auto binding = std::make_unique<SessionBinding>(main, options, deps);
    SessionWindows made;
    made.settingsDialog = &binding->settingsDialog();
    made.connectDialog = &binding->connectDialog();
    made.binding = std::move(binding);
    return made;
  };
}

// Gives null when the program has no session or one of another type.
SessionBinding* SessionBinding::of(const ProgramWindows& program) {
  return qobject_cast<SessionBinding*>(program.session());
}

// What the settings dialog asks of the program; called only once the binding is made.
SettingsDialogHost SessionBinding::settingsHost(std::function<std::string()> localIP) {
  SettingsDialogHost host;
  host.panelPassword = [this] {
    return QString::fromStdString(parts_->engine->session().PanelPassword);
  };
  // Changes the password of the running session only; the settings file is not touched here.
  host.setPanelPassword = [this](const QString& password) {
    parts_->engine->session().PanelPassword = password.toStdString();
  };
  host.initModem = [this] { parts_->engine->settingsChanged(); };
  host.showNotice = [this](const QString& text) { main_.ShowNotice(text); };
  host.showError = [this](const QString& text) {
    QMessageBox::critical(parts_->settingsDialog, QStringLiteral("Zelvox"), text);
  };
  // Without a local address function the host's entry stays empty.
  if (localIP) {
    host.localIp = [localIP = std::move(localIP)] { return QString::fromStdString(localIP()); };
  }
  host.serialPorts = [] { return SerialPortChoices(); };
  return host;
}

void SessionBinding::wireActions() {
  // A name the window has no action for is skipped silently. The handlers take no arguments, so
  // the action's checked flag is dropped and cannot end up as a transfer's preview argument.
  auto on = [this](const char* name, auto handler) {
    if (QAction* a = main_.action(QString::fromLatin1(name))) {
      connect(a, &QAction::triggered, this, handler);
    }
  };
  on("CallPanel", [this] { parts_->engine->CallPanelExecute(); });
  on("ConfigDownload", [this] { parts_->panel->ConfigDownloadExecute(); });
  on("ConfigUpload", [this] { parts_->panel->ConfigUploadExecute(); });
  on("EventsDownload", [this] { parts_->panel->EventsDownloadExecute(); });
  on("dwnmsgs", [this] { parts_->panel->BtnDwnloadMsgsClick(); });
  on("ActSendMessages", [this] { parts_->panel->ActSendMessagesExecute(); });
  on("DownloadAll", [this] { parts_->panel->DownloadAllExecute(); });
  on("UploadAll", [this] { parts_->panel->UploadAllExecute(); });
  on("PanelHistory", [this] { parts_->panel->PanelHistoryExecute(); });
  // "Baixar tudo" and "Enviar tudo" are there when the configuration transfers are.
  auto follow = [this](const char* source, const char* target) {
    QAction* s = main_.action(QString::fromLatin1(source));
    QAction* t = main_.action(QString::fromLatin1(target));
    if (!s || !t)
      return;
    // Runs once now for the starting state and again at every change of the source. If the
    // configuration download is disabled but visible, "Baixar tudo" becomes the same. The link is
    // one way: changing the target does not alter the source.
    auto sync = [s, t] {
      t->setEnabled(s->isEnabled());
      t->setVisible(s->isVisible());
    };
    sync();
    connect(s, &QAction::changed, t, sync);
  };
  follow("ConfigDownload", "DownloadAll");
  follow("ConfigUpload", "UploadAll");
  // The buttons of the "Cód. Eventos" page, once it is built.
  auto button = [this](const char* name, auto handler) {
    main_.whenPageWidgetBuilt(
        QString::fromLatin1(name),
        [this, handler](QWidget* w) {
          // A widget of that name that is not a push button is ignored.
          if (auto* b = qobject_cast<QPushButton*>(w)) {
            connect(b, &QPushButton::clicked, this, handler);
          }
        },
        this);
  };
  button("DownCodEve", [this] { parts_->panel->DownCodEveClick(); });
  button("UpCodEv", [this] { parts_->panel->UpCodEvClick(); });
}

// When the engine refuses the close, the event is ignored and also stopped here, so the window
// never sees it and stays open. Otherwise the window handles the close as usual.
bool SessionBinding::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &main_ && event->type() == QEvent::Close) {
    if (!parts_->engine->FormCloseQuery()) {
      event->ignore();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// The references given out from here on are valid only while the binding exists.
link::LinkEngine& SessionBinding::engine() {
  return *parts_->engine;
}
link::BlockTransfers& SessionBinding::transfers() {
  return *parts_->transfers;
}
online::OnlineMonitor& SessionBinding::monitor() {
  return parts_->monitor;
}
ConnectDialog& SessionBinding::connectDialog() {
  return *parts_->connectDialog;
}
SettingsDialog& SessionBinding::settingsDialog() {
  return *parts_->settingsDialog;
}
PanelTransfers& SessionBinding::panelTransfers() {
  return *parts_->panel;
}
OnlinePage& SessionBinding::onlinePage() {
  return *parts_->onlinePage;
}

}  // namespace zelvox::ui::session
