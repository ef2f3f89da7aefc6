/*
 * Builds the configuration program's main window and moves data between files, the configuration
 * image, the editor record and the widgets. Opening a file loads image_, renders it into state_
 * and shows that in the editors; saving collects the editors into state_, writes them back into
 * image_ and stores the image. The constructor builds actions, menus, pages and status bar in that
 * order, then loads the factory configuration. Editors may not exist until their page is built, so
 * lookups have to cope with null. Field availability follows both the selected model and the
 * session pointer, which falls back to a constant offline session.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <filesystem>

#include "common/panel_firmware.h"
#include "events/event_code_table.h"
#include "events/event_file.h"
#include "events/event_rows.h"
#include "image/default_image.h"
#include "image/editor_item_lists.h"
#include "image/kvr_file.h"
#include "image/model_table.h"
#include "messages/message_area.h"
#include "settings/settings_file.h"
#include "settings/settings_for_layers.h"
#include "ui/about_box.h"
#include "ui/grids/cp1252.h"
#include "ui/debug_window.h"
#include "ui/disconnect_dialog.h"
#include "ui/form_helpers.h"
#include "ui/grids/codes_grid.h"
#include "ui/grids/events_grid.h"
#include "ui/notice_box.h"
#include "ui/program_version.h"
#include "ui/progress_panel.h"
#include "ui/radio_group.h"
#include "ui/style_icon.h"
#include "ui/ui_accessibles.h"
#include "ui/ui_resources.h"

namespace zelvox::ui {
namespace {

// The session of a window without a link: no panel, offline.
constexpr image::PanelSession kOffline{};

// The action list: name, category, caption, hint, icon index (-1 none), enabled at start.
struct ActionSpec {
  // Becomes the action's object name and its key in actions_, so every lookup through action() has
  // to spell it exactly like this.
  const char* name;
  // Kept on the action as the dynamic property "category"; the menus are put together by name and
  // do not read it.
  std::string_view category;
  std::string_view caption;
  // When empty, no tooltip or status tip is set, and Qt derives the tooltip from the caption.
  std::string_view hint;
  // Position in kIcons; actionImage() turns -1 into a null icon.
  int icon;
  // FormCreate() sets this state again for ten of the actions, so for those a change here has to
  // be made there too.
  bool enabled;
};

// The order here has no effect on menus or toolbars, which pick their actions by name. The array
// size has to follow the number of entries: a size left too large would add an action with an
// empty name.
constexpr std::array<ActionSpec, 17> kActions{{
    {"OpenConfig", "&Abrir", "&Abrir configurações...",
     "Abrir arquivo de configurações de centrais", 0, true},
    {"SaveConfig", "&Abrir", "&Salvar configurações...",
     "Salvar em arquivo as configurações de centrais", 1, true},
    {"OpenEvents", "&Abrir", "A&brir eventos...", "Abrir arquivo de eventos", 0, true},
    {"SaveEvents", "&Abrir", "Sa&lvar eventos...", "", 1, true},
    {"Exit", "&Abrir", "Sai&r", "", 5, true},
    {"CallPanel", "&Comunicação", "Conectar ao painel...", "", 6, true},
    {"Configuration", "&Comunicação", "Configurações", "", 3, true},
    {"ConfigDownload", "&Comunicação", "&Baixar configurações", "", 7, false},
    {"ConfigUpload", "&Comunicação", "&Enviar configurações", "", 8, false},
    {"EventsDownload", "&Comunicação", "Baixar &eventos", "", 9, false},
    {"dwnmsgs", "&Comunicação", "Baixar Mensagens", "", -1, true},
    {"ActSendMessages", "&Comunicação", "Enviar Mensagens", "", -1, true},
    {"DownloadAll", "&Comunicação", "Baixar &tudo",
     "Baixar configurações, mensagens e códigos de eventos", -1, false},
    {"UploadAll", "&Comunicação", "Enviar t&udo",
     "Enviar configurações, mensagens e códigos de eventos", -1, false},
    {"PanelHistory", "&Comunicação", "&Histórico do painel...",
     "Versões guardadas de cada painel: abrir, comparar, salvar", -1, true},
    {"About", "&Ajuda", "&Sobre...", "", 4, true},
    {"Action1", "&Ajuda", "Debug", "", -1, true},
}};

// The icon list: the desktop theme's icon where it has one, else the style's.
struct IconSpec {
  // Icon name looked up in the desktop theme; empty for the slot that has no picture.
  const char* theme;
  QStyle::StandardPixmap fallback;
};
// The position is the index used by ActionSpec::icon and actionImage(), so an entry removed or
// inserted in the middle shifts the pictures of all later ones. That is why the empty slot 2
// stays.
constexpr std::array<IconSpec, 11> kIcons{{
    {"document-open", QStyle::SP_DialogOpenButton},             // 0 open
    {"document-save", QStyle::SP_DialogSaveButton},             // 1 save
    {"", QStyle::SP_CustomBase},                                // 2 (unused)
    {"preferences-system", QStyle::SP_FileDialogDetailedView},  // 3 settings
    {"help-about", QStyle::SP_MessageBoxInformation},           // 4 about
    {"application-exit", QStyle::SP_DialogCloseButton},         // 5 exit
    {"network-connect", QStyle::SP_DriveNetIcon},               // 6 connect
    {"go-down", QStyle::SP_ArrowDown},                          // 7 read configuration
    {"go-up", QStyle::SP_ArrowUp},                              // 8 write configuration
    {"view-list-details", QStyle::SP_FileDialogContentsView},   // 9 read events
    {"network-disconnect", QStyle::SP_BrowserStop},             // 10 session open
}};

// SP_CustomBase serves as the mark of an empty slot and has to be tested first, since it is no
// drawable standard picture.
QIcon actionIcon(const IconSpec& spec, const QStyle* style) {
  if (spec.fallback == QStyle::SP_CustomBase) {
    return {};
  }
  // The style's own icon (read from its image files) only where the desktop's theme has none.
  const QString name = QString::fromLatin1(spec.theme);
  return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : styleIcon(*style, spec.fallback);
}

// encodeName() gives the bytes Qt itself uses for file names, so a name with accents such as
// "configuração.KVR" means the same file to the std::filesystem functions as to the dialogs.
std::filesystem::path toPath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The file kinds of the window's open and save dialogs, each dialog titled by what it does.
FileKind configKind() {
  // The suffix does more than filter the dialog: it is the key of lastFolder_ and what openFile()
  // matches, so the three kinds must keep different suffixes.
  return {fromUtf8("Abrir configuração"), fromUtf8("Salvar configuração"),
          fromUtf8("Arquivos de configuração KVR 5XX"), QStringLiteral("KVR"), true};
}
FileKind eventsKind() {
  return {QStringLiteral("Abrir eventos"),
          QStringLiteral("Salvar eventos"),
          QStringLiteral("Arquivos de eventos KVR 5XX"),
          QStringLiteral("EVM"),
          false,
          "DlgOpenEvents",
          "DlgSaveEvents"};
}
FileKind codesKind() {
  return {fromUtf8("Abrir códigos de eventos"),
          fromUtf8("Salvar códigos de eventos"),
          fromUtf8("Arquivos de códigos de eventos KVR 5XX"),
          QStringLiteral("CEF"),
          false,
          "DlgOpenCustom",
          "DlgSaveCustom"};
}

}  // namespace

// The order of the build steps matters: menus and toolbars take their actions from actions_, and
// FormCreate() writes to the status panels and switches pages. session_ starts at kOffline so that
// session() can be read before a link is attached.
MainWindow::MainWindow(Options options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)), session_(&kOffline) {
  setObjectName(QStringLiteral("TForm1"));
  registerUiResources();
  setWindowIcon(productIcon());
  buildActions();
  buildMenusAndToolbars();
  buildPages();
  buildStatusBar();
  installUiAccessibles();
  FormCreate();
}

MainWindow::~MainWindow() = default;

// Brings the finished widgets to their start state; it needs the actions, the pages and the status
// bar to exist already.
void MainWindow::FormCreate() {
  setWindowTitle(fromUtf8(kMainWindowCaption));

  setPageVisible("TabSheet7", false);

  for (const char* name : {"About", "CallPanel", "Configuration", "Exit", "OpenConfig",
                           "OpenEvents", "SaveConfig", "SaveEvents"}) {
    action(QString::fromLatin1(name))->setEnabled(true);
  }
  // Transfers of the configuration need a connected panel, so both start disabled.
  action(QStringLiteral("ConfigDownload"))->setEnabled(false);
  action(QStringLiteral("ConfigUpload"))->setEnabled(false);

  setStatusText(0, QStringLiteral("Pronto"));
  setStatusText(2, QStringLiteral("Desconectado"));

  // The factory codes of the settings file; a missing or broken file gives the shipped ones.
  // The access password and the modem settings are the session's, read by InitModem.
  const settings::FactoryDefaults factory =
      settings::SettingsFile(options_.settingsPath.isEmpty() ? settings::defaultSettingsPath()
                                                             : options_.settingsPath)
          .loadFactoryDefaults();
  // InitModem: the link engine opens and initialises the modem here when the
  // settings enable it.

  // The factory default configuration. The codes come from the factory
  // defaults, never from the stored access password.
  image::DefaultConfiguration def =
      image::makeDefaultConfiguration(settings::factoryCodesOf(factory));
  // Both halves of the default configuration are taken over together, so the record shown by
  // showState() describes the same configuration as the image that refreshEventCodes() reads.
  image_ = def.image;
  state_ = def.state;
  showState();
  refreshEventCodes();
  // The events grid starts with its headers only; it shows the list from the first
  // download or open on.
  PageControl1_->setCurrentIndex(0);

  fitStartSize();
}

void MainWindow::buildActions() {
  // The icons have to be loaded before the loop over kActions, because actionImage() reads them
  // from icons_.
  for (std::size_t i = 0; i < kIcons.size(); ++i) {
    icons_[i] = actionIcon(kIcons[i], style());
  }
  // Parent of all the actions; being a child of the window, it takes them along when the window is
  // destroyed.
  auto* manager = new QObject(this);
  manager->setObjectName(QStringLiteral("ActionManager1"));
  for (const ActionSpec& spec : kActions) {
    auto* a = new QAction(fromUtf8(spec.caption), manager);
    a->setObjectName(QString::fromLatin1(spec.name));
    a->setProperty("category", fromUtf8(spec.category));
    a->setIcon(actionImage(spec.icon));
    if (!spec.hint.empty()) {
      a->setToolTip(fromUtf8(spec.hint));
      a->setStatusTip(fromUtf8(spec.hint));
    }
    a->setEnabled(spec.enabled);
    actions_.insert(a->objectName(), a);
  }
  // The standard keys resolve to the platform's own bindings, for example Ctrl+O for Open on most
  // desktops.
  action(QStringLiteral("OpenConfig"))->setShortcut(QKeySequence::Open);
  action(QStringLiteral("SaveConfig"))->setShortcut(QKeySequence::Save);
  action(QStringLiteral("Exit"))->setShortcut(QKeySequence::Quit);
  // Debug is reached only through its shortcut: it is in no menu or toolbar.
  QAction* debug = action(QStringLiteral("Action1"));
  // Qt honours a shortcut only while its action belongs to a widget, hence the addAction() on the
  // window itself, which shows nothing.
  debug->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
  addAction(debug);

  // Connects a named action to a member function. The name must be one from kActions, as action()
  // gives null for others.
  auto on = [this](const char* name, void (MainWindow::*handler)()) {
    connect(action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  };
  on("OpenConfig", &MainWindow::OpenConfigExecute);
  on("SaveConfig", &MainWindow::SaveConfigExecute);
  on("OpenEvents", &MainWindow::OpenEventsExecute);
  on("SaveEvents", &MainWindow::SaveEventsExecute);
  on("Exit", &MainWindow::ExitExecute);
  on("About", &MainWindow::AboutExecute);
  on("Action1", &MainWindow::Action1Execute);
  on("Configuration", &MainWindow::ConfigurationExecute);
  // CallPanel, the transfers and the message buttons are handled by the
  // session engine, which connects to these actions.
}

void MainWindow::buildMenusAndToolbars() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("ActionMainMenuBar1"));

  // A menu or toolbar entry that shows another caption than its action: it follows the
  // action's state and runs it, and takes the action's caption once that changes (a
  // session renames CallPanel to "Desconectar"). Menu entries are named <action>Menu,
  // toolbar entries <action>Tool.
  auto alias = [this](QWidget* container, const char* name, std::string_view caption) {
    // The target must already exist here, because its state is read at once and its changed signal
    // is connected below.
    QAction* target = action(QString::fromLatin1(name));
    auto* entry = new QAction(fromUtf8(caption), container);
    entry->setObjectName(target->objectName() + (qobject_cast<QMenu*>(container)
                                                     ? QStringLiteral("Menu")
                                                     : QStringLiteral("Tool")));
    // Both captions are remembered as they are at build time; sync() compares the target's later
    // captions with this one to tell whether it has been renamed.
    const QString original = target->text();
    const QString shown = entry->text();
    auto sync = [entry, target, original, shown] {
      entry->setEnabled(target->isEnabled());
      entry->setVisible(target->isVisible());
      entry->setIcon(target->icon());
      // Example: the menu shows "C&onectar ao painel..." while CallPanel still has its first
      // caption. Renamed to "Desconectar", the entry shows "Desconectar" as well, and when the
      // first caption comes back the entry returns to its own.
      entry->setText(target->text() == original ? shown : target->text());
    };
    // The changed signal reports only later changes, so the starting state has to be copied by
    // hand.
    sync();
    // With the entry as context object the connection ends when the entry is destroyed, so sync()
    // cannot run on a dead pointer. It changes only the entry, so it does not set off the target's
    // signal again.
    connect(target, &QAction::changed, entry, sync);
    // Running the target instead of a handler keeps one place where the work is connected, and
    // trigger() does nothing while the target is disabled.
    connect(entry, &QAction::triggered, target, &QAction::trigger);
    container->addAction(entry);
  };

  QMenu* file = bar->addMenu(fromUtf8("&Abrir"));
  for (const char* name : {"OpenConfig", "SaveConfig", "OpenEvents", "SaveEvents"}) {
    file->addAction(action(QString::fromLatin1(name)));
  }
  file->addSeparator();
  file->addAction(action(QStringLiteral("Exit")));

  QMenu* comm = bar->addMenu(fromUtf8("&Comunicação"));
  alias(comm, "CallPanel", "C&onectar ao painel...");
  alias(comm, "Configuration", "&Configurações");
  comm->addSeparator();
  comm->addAction(action(QStringLiteral("ConfigDownload")));
  comm->addAction(action(QStringLiteral("ConfigUpload")));
  alias(comm, "EventsDownload", "B&aixar eventos");
  comm->addSeparator();
  comm->addAction(action(QStringLiteral("DownloadAll")));
  comm->addAction(action(QStringLiteral("UploadAll")));
  comm->addSeparator();
  comm->addAction(action(QStringLiteral("PanelHistory")));

  QMenu* help = bar->addMenu(fromUtf8("A&juda"));
  help->addAction(action(QStringLiteral("About")));

  // Toolbar entries: an action, with the caption the toolbar shows for it when that differs.
  struct ToolEntry {
    const char* name;
    // Left empty, the toolbar shares the action itself; otherwise it gets an alias entry with this
    // caption.
    std::string_view caption = {};
  };
  auto toolbar = [this, &alias](const char* name, std::string_view title,
                                std::initializer_list<ToolEntry> entries) {
    QToolBar* t = addToolBar(fromUtf8(title));
    t->setObjectName(QString::fromLatin1(name));
    // Icons only, whatever the desktop's style asks for; the captions are the tooltips.
    t->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolEntry& entry : entries) {
      if (entry.caption.empty()) {
        t->addAction(action(QString::fromLatin1(entry.name)));
      } else {
        alias(t, entry.name, entry.caption);
      }
    }
    return t;
  };
  // Entries appear in the order given, so this bar starts with Exit and ends with OpenConfig.
  toolbar("ActionToolBar1", "Arquivos",
          {{"Exit"}, {"SaveEvents"}, {"OpenEvents"}, {"SaveConfig"}, {"OpenConfig"}});
  toolbar("ActionToolBar2", "Comunicação",
          {{"CallPanel", "&Conectar ao painel..."},
           {"ConfigDownload"},
           {"ConfigUpload", "E&nviar configurações"},
           {"EventsDownload"}});
}

void MainWindow::buildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setSizeGripEnabled(true);
  // Makes a named label and appends it; the order of addWidget() calls is the order on the bar,
  // left to right.
  auto panel = [bar](const char* name, int width) {
    auto* l = new QLabel(bar);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(width);
    bar->addWidget(l);
    return l;
  };
  statusPanels_[0] = panel("StatusBarPanel0", 200);
  // Called as soon as the label exists, since it measures with the label's font. The fixed width
  // it sets replaces the minimum of 200 given above.
  fitStatusPanel();
  // Stands where panel 1 belongs. statusPanels_[1] gets no label here, which is why
  // setStatusText() and statusText() treat that index separately.
  progress_ = new ProgressPanel(bar);
  progress_->setFixedWidth(200);
  bar->addWidget(progress_);
  statusPanels_[2] = panel("StatusBarPanel2", 50);
  fileLabel_ = new QLabel(bar);
  fileLabel_->setObjectName(QStringLiteral("ConfigFileLabel"));
  // A permanent widget sits at the right end and is not covered by temporary messages, such as the
  // status tips of the actions.
  bar->addPermanentWidget(fileLabel_);
}

// The texts are not shown here; they only tell fitStatusPanel() how wide the activity panel has to
// be.
void MainWindow::setActivityTexts(const QStringList& texts) {
  activityTexts_ = texts;
  fitStatusPanel();
}

void MainWindow::fitStatusPanel() {
  // The activity panel keeps its layout width unless the font needs more for its texts.
  const QFontMetrics metrics(statusPanels_[0]->font());
  int width = 200;
  for (const QString& text : activityTexts_) {
    // Two average characters are added as margin. With a text 230 pixels wide and an average
    // character of 8, the panel becomes 246 wide; a text of 150 gives 166 and leaves it at 200.
    width = std::max(width, metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth());
  }
  // A fixed width keeps the panels to its right from moving as the activity text changes.
  statusPanels_[0]->setFixedWidth(width);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Font and style events can arrive before buildStatusBar() has made the label, so the pointer is
  // tested before it is measured.
  if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) &&
      statusPanels_[0]) {
    fitStatusPanel();
  }
}

// Gives null for a name that is not in actions_; the callers in this class pass names from
// kActions and use the result unchecked.
QAction* MainWindow::action(const QString& name) const {
  return actions_.value(name);
}

QIcon MainWindow::actionImage(int index) const {
  // Takes in the -1 of actions without a picture as well as indices past the end of the list.
  if (index < 0 || index >= static_cast<int>(icons_.size())) {
    return {};
  }
  return icons_[static_cast<std::size_t>(index)];
}

void MainWindow::setStatusText(int panel, const QString& text) {
  // Index 1 is the progress panel, whose text is computed from its numbers; a text for it or for
  // an index out of range is ignored.
  if (panel == 0 || panel == 2) {
    statusPanels_[panel]->setText(text);
  }
}

QString MainWindow::statusText(int panel) const {
  if (panel == 1) {
    // Worked out from the current byte counts on each call, so it follows the last setProgress().
    return ProgressPanel::percentText(progress_->bytes(), progress_->total());
  }
  return panel == 0 || panel == 2 ? statusPanels_[panel]->text() : QString();
}

void MainWindow::setProgress(int bytes, int total) {
  progress_->setProgress(bytes, total);
}

// Finds the sheet by its object name, not by its caption or position, so tabs may be renamed or
// moved. An unknown name changes nothing.
void MainWindow::setPageVisible(const char* tabSheet, bool visible) {
  if (auto* page = PageControl1_->findChild<QWidget*>(QString::fromLatin1(tabSheet))) {
    PageControl1_->setTabVisible(PageControl1_->indexOf(page), visible);
  }
}

void MainWindow::showPage(const char* tabSheet) {
  if (auto* page = PageControl1_->findChild<QWidget*>(QString::fromLatin1(tabSheet))) {
    PageControl1_->setCurrentWidget(page);
  }
}

// --- Editors ---------------------------------------------------------------

void MainWindow::showState() {
  // While this is set, CLBEventosHabOpenClick() ignores the check marks that the rendering
  // changes. It is cleared before the rules are applied.
  showing_ = true;
  bindings_.show(state_);
  showing_ = false;
  applyPresentation();
  // Sent last, so listeners find the record rendered and the editors' availability settled.
  emit editorStateShown();
}

void MainWindow::collectState() {
  // Has to come before the bindings are read: it gives open cell editors the chance to store what
  // they hold, which would otherwise be absent from the record.
  emit collectingEditors();
  bindings_.collect(state_);
}

void MainWindow::applyPresentation() {
  // Held by non-const reference because the request to show the first page is cleared once it has
  // been carried out.
  image::EditorPresentation& p = state_.presentation;
  for (const image::FieldEntry& e : image::fieldCatalogue()) {
    presentEditor(e);
  }
  for (const char* page : {"TBSMonIP", "TBSEth", "TBSGPRS"}) {
    setPageVisible(page, p.networkPagesVisible);
  }
  // A one-time request: without the reset, every later rendering would throw the user back to the
  // first tab.
  if (p.firstPageToFront) {
    PageControl1_->setCurrentIndex(0);
    p.firstPageToFront = false;
  }
}

void MainWindow::presentEditor(const image::FieldEntry& e) {
  applyFieldRule(e);
  // For the other rules, availability is all there is to present; only report modes have choices
  // that depend on the record.
  if (e.rule != image::FieldRule::ReportModes) {
    return;
  }
  // The cast relies on the catalogue giving this rule only to radio groups. The result is null
  // while the page of the field is not built.
  if (auto* modes = static_cast<RadioGroup*>(fields_.built(e))) {
    QStringList items;
    for (std::string_view item : image::fieldItems(e, state_)) {
      items << fromCp1252(item);
    }
    // The choices go in before the index, since the index refers to the new list.
    modes->setItems(items);
    modes->setIndex(state_.*e.number);
  }
}

void MainWindow::applyFieldRule(const image::FieldEntry& e) {
  // The rules of the selected model (the presentation) and of the connected panel (the
  // session), as the catalogue states them.
  QWidget* editor = fields_.built(e);
  // Skips fields whose editor does not exist yet, and rules that do not concern presentation.
  if (!editor || !image::isPresentationRule(e.rule)) {
    return;
  }
  const image::FieldAvailability a = image::fieldAvailability(e, state_.presentation, session());
  editor->setEnabled(a.enabled);
  // isVisible() would be false for every editor on a tab that is not in front. isVisibleTo() the
  // parent tells whether the editor itself is hidden, so setVisible() runs only on a real change.
  if (editor->isVisibleTo(editor->parentWidget()) != a.visible) {
    editor->setVisible(a.visible);
  }
  if (QLabel* label = fields_.builtLabel(e)) {
    label->setEnabled(a.labelEnabled);
  }
}

void MainWindow::applyFieldRules() {
  for (const image::FieldEntry& e : image::fieldCatalogue()) {
    applyFieldRule(e);
  }
}

// Only the pointer is kept, so the session must outlive the window or be replaced first; null goes
// back to the offline session, which keeps session() valid to dereference.
void MainWindow::setSessionSource(const image::PanelSession* session) {
  session_ = session ? session : &kOffline;
  applyFieldRules();
}

// For changes inside the session already set: the pointer stays the same, so the rules have to be
// applied again explicitly.
void MainWindow::panelSessionChanged() {
  applyFieldRules();
}

// Renders image to record to widgets. What was typed but not yet written to the image is replaced,
// unlike in ApplyModelProfile(), whose caller collects the editors first.
void MainWindow::ShowEEPROM() {
  image::ShowEEPROM(image_, state_, session());
  showState();
}

// Gives the image that saving the editors would produce, leaving image_ as it is. The collected
// values do stay in state_, but the write-back works on copies. The caller must look at result
// before using the image, since a refused field can leave it partly written.
image::ConfigImage MainWindow::editorsImage(image::UpdateResult& result) {
  collectState();
  image::EditorState state = state_;
  image::ConfigImage image = image_;
  result = image::UpdateEEPROM(state, image, session());
  messages::UpdateMessages(state.names, image);
  return image;
}

QString MainWindow::askConfigSavePath() {
  return chooseFile(true, configKind());
}

// Writes to the window's own image, so after a failure image_ may be half updated; the caller has
// to test the result before storing it. The keypad names are not included: SaveConfigExecute()
// writes them separately.
image::UpdateResult MainWindow::UpdateEEPROM() {
  collectState();
  PageControl1_->setCurrentIndex(0);
  image::UpdateResult result = image::UpdateEEPROM(state_, image_, session());
  if (result) {
    // The write-back refilled the account fields with the stored form of what was typed;
    // every other editor keeps what it shows.
    showing_ = true;
    // Shows only the account fields again, each through its text member, rather than calling
    // showState(), which would render every editor and apply the presentation once more.
    for (const image::FieldEntry& e : image::fieldCatalogue()) {
      if (e.codec == image::FieldCodec::Account) {
        bindings_.show(state_, e.text);
      }
    }
    showing_ = false;
  }
  return result;
}

void MainWindow::ApplyModelProfile() {
  image::ApplyModelProfile(image_, state_);
  showState();
}

// Collecting has to come before the profile is applied, because ApplyModelProfile() ends in
// showState(), which would put the older record over whatever the user has just typed.
void MainWindow::RadioGroup_modelo_KVRClick(int index) {
  // Keep what the editors hold; only the zone grid is re-read from the image.
  collectState();
  image::selectModel(state_, index);
  ApplyModelProfile();
}

// Puts back the check mark of items that must stay on: whatever the user clicks, the forced item
// of each built list ends up checked.
void MainWindow::CLBEventosHabOpenClick() {
  if (showing_) {
    return;  // rendering the image is not a click
  }
  for (const image::FieldEntry& e : image::fieldCatalogue()) {
    // A negative number means that the field has no forced item.
    if (e.forcedItem < 0) {
      continue;
    }
    auto* list = static_cast<QListWidget*>(fields_.built(e));
    QListWidgetItem* item = list ? list->item(e.forcedItem) : nullptr;
    // Checking an item makes the list signal a change. If that leads back here, the second pass
    // finds the item checked and stops.
    if (item && item->checkState() != Qt::Checked) {
      item->setCheckState(Qt::Checked);
    }
  }
}

void MainWindow::PageControl1Change(int index) {
  // Comes first, so that the lookups below can find the widgets of a page opened for the first
  // time.
  buildPage(index);
  // Close any open cell editor of the grids.
  for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox5", "ComboBox6",
                           "ComboBox9", "MEdtPasswd"}) {
    if (auto* editor = PageControl1_->findChild<QWidget*>(QString::fromLatin1(name))) {
      editor->hide();
    }
  }
  if (auto* users = PageControl1_->findChild<QWidget*>(QStringLiteral("PassGrid"))) {
    // Disabling a widget takes the keyboard focus away from it; it is enabled again straight away
    // and can be used as before.
    users->setEnabled(false);
    users->setEnabled(true);
  }
  const QString caption = PageControl1_->tabText(index);
  // The page is recognised by its visible caption, so a changed tab text has to be changed here
  // too, or the grid no longer gets the focus.
  const char* grid = caption == QStringLiteral("Zonas")    ? "ZonesGrid"
                     : caption == QStringLiteral("Senhas") ? "PassGrid"
                                                           : nullptr;
  if (grid) {
    if (auto* w = PageControl1_->findChild<QWidget*>(QString::fromLatin1(grid))) {
      w->setFocus(Qt::OtherFocusReason);
    }
  }
}

void MainWindow::focusEditor(const QString& name) {
  QWidget* editor = pageWidget(name);
  if (!editor) {
    return;
  }
  for (int i = 0; i < PageControl1_->count(); ++i) {
    // The name says nothing about the page, so the tab is found by ancestry. It comes to the front
    // before setFocus(), because a widget on a hidden page cannot take the focus at once.
    if (PageControl1_->widget(i)->isAncestorOf(editor)) {
      PageControl1_->setCurrentIndex(i);
      break;
    }
  }
  editor->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    // With the whole text selected, the next keystroke replaces the value.
    edit->selectAll();
  }
}

// --- Event code table and event list (shown in the pages' grids) ------------

void MainWindow::refreshEventCodes() {
  // Null as long as the page with the code table is not built; there is nothing to refresh then.
  if (auto* grid = PageControl1_->findChild<grids::CodesGrid*>(QStringLiteral("CodesGrid"))) {
    grid->showCodes();
  }
}

void MainWindow::EventsDownloaded(std::span<const std::uint8_t> ring, std::uint8_t eventLogIndex) {
  // The list is shown only when the downloaded ring was taken over; otherwise the grid keeps what
  // it has.
  if (events::setFromDownload(events_, ring, eventLogIndex)) {
    ShowEvents();
  }
}

void MainWindow::ShowEvents() {
  // Recorded even when the grid does not exist yet, so the fact that the list has been shown does
  // not depend on the page being built.
  eventsShown_ = true;
  if (auto* grid = PageControl1_->findChild<grids::EventsGrid*>(QStringLiteral("EventsGrid"))) {
    grid->showEvents(events_, session().PanelFirmware);
  }
}

// --- Files -------------------------------------------------------------------

QString MainWindow::chooseFile(bool saving, const FileKind& kind) {
  // The last folder of this kind of file, when it is still an ordinary folder.
  const QString folder = dialogStartFolder(lastFolder_.value(kind.suffix));
  // The dialogs are functions supplied through the options. One that is not set gives an empty
  // path, the same as a cancelled dialog.
  const auto& ask = saving ? options_.files.save : options_.files.open;
  const QString path = ask ? ask(this, kind, folder) : QString();
  // A cancelled dialog leaves the remembered folder of this kind alone.
  if (!path.isEmpty()) {
    lastFolder_.insert(kind.suffix, QFileInfo(path).absolutePath());
  }
  return path;
}

void MainWindow::showFileError(const QString& text) {
  QMessageBox::critical(this, QStringLiteral("Zelvox"), text);
}

void MainWindow::setConfigFile(const QString& path) {
  configFile_ = path;
  // The bar shows only the name, for example "casa.KVR"; the full path is in the tooltip.
  fileLabel_->setText(QFileInfo(path).fileName());
  fileLabel_->setToolTip(QDir::toNativeSeparators(path));
}

void MainWindow::OpenConfigExecute() {
  openConfigFile(chooseFile(false, configKind()));
}

// Returns true only when a file was loaded. An empty path, from a cancelled dialog, still renders
// the image again and so discards edits not yet written to it; a failed load returns early and
// leaves the editors as they are.
bool MainWindow::openConfigFile(const QString& path) {
  if (!path.isEmpty()) {
    const image::KvrResult r = image::loadKvr(toPath(path), image_);
    if (!r) {
      showFileError(fromUtf8(r.message));
      return false;
    }
    // Stores the index of the model table's entry rather than the raw number read from the file.
    openedFileModel_ = image::modelByIndex(image_.model).index;
    setConfigFile(path);
  }
  // Cancelled or not, the editors show the image as it now is.
  ShowEEPROM();
  // ShowEEPROM() has already announced the record, but the names are filled in only here, so the
  // signal is sent a second time for the views to pick them up.
  messages::ShowMessages(image_, state_.names);
  emit editorStateShown();
  refreshEventCodes();
  return !path.isEmpty();
}

// The editors are checked before a path is asked for, so the user does not choose a file only to
// learn that a field is refused.
void MainWindow::SaveConfigExecute() {
  const image::UpdateResult updated = UpdateEEPROM();
  if (!updated) {
    // The image holds a half-written configuration: never save it.
    showFileError(fromUtf8(updated.message));
    // Must follow UpdateEEPROM(), which switches to the first page; this brings up the page of the
    // refused field.
    focusEditor(fromUtf8(updated.field));
    return;
  }
  // The names live in their own part of the record and are written to the image only once the
  // other fields have been accepted.
  messages::UpdateMessages(state_.names, image_);
  const QString path = chooseFile(true, configKind());
  if (path.isEmpty()) {
    return;
  }
  const image::KvrResult r = image::saveKvr(toPath(path), image_);
  if (!r) {
    showFileError(fromUtf8(r.message));
    return;
  }
  // Reached only after a successful save, so the label does not name a file that was not written.
  setConfigFile(path);
}

void MainWindow::OpenEventsExecute() {
  openEventsFile(chooseFile(false, eventsKind()));
}

bool MainWindow::openEventsFile(const QString& path) {
  if (!path.isEmpty()) {
    const events::FileResult r = events::loadEvm(toPath(path), events_);
    if (!r.ok()) {
      showFileError(fromUtf8(r.message));
      return false;
    }
  }
  // An empty path also leads here: cancelling shows the current list, while a failed load has
  // returned before.
  ShowEvents();
  return !path.isEmpty();
}

void MainWindow::SaveEventsExecute() {
  const QString path = chooseFile(true, eventsKind());
  if (path.isEmpty()) {
    return;
  }
  const events::FileResult r = events::saveEvm(toPath(path), events_);
  if (!r.ok()) {
    showFileError(fromUtf8(r.message));
  }
}

void MainWindow::Button1Click() {
  const QString path = chooseFile(true, codesKind());
  if (path.isEmpty()) {
    return;
  }
  // Unlike the event list, the codes are part of the configuration image, so saving and loading
  // them both work on image_.
  const events::FileResult r = events::saveCef(toPath(path), image_, cefStaging_);
  if (!r.ok()) {
    showFileError(fromUtf8(r.message));
  }
}

void MainWindow::Button6Click() {
  openCodesFile(chooseFile(false, codesKind()));
}

bool MainWindow::openCodesFile(const QString& path) {
  if (!path.isEmpty()) {
    const events::FileResult r = events::loadCef(toPath(path), image_, cefStaging_);
    if (!r.ok()) {
      showFileError(fromUtf8(r.message));
      return false;
    }
  }
  // Run after a cancelled dialog too; the grid then simply shows the codes the image already has.
  refreshEventCodes();
  return !path.isEmpty();
}

void MainWindow::openFile(const QString& path) {
  // The kind follows the extension, in either case, as the dialogs' filters match it.
  const QString suffix = QFileInfo(path).suffix();
  // Compares without regard to case, so "casa.kvr" and "casa.KVR" are both configurations.
  // QFileInfo::suffix() takes what follows the last dot, hence "casa.v2.kvr" gives "kvr".
  const auto is = [&suffix](const FileKind& kind) {
    return suffix.compare(kind.suffix, Qt::CaseInsensitive) == 0;
  };
  const FileKind kinds[] = {configKind(), eventsKind(), codesKind()};
  const FileKind* kind = nullptr;
  for (const FileKind& k : kinds) {
    if (is(k)) {
      kind = &k;
    }
  }
  if (!kind) {
    showFileError(fromUtf8("O arquivo %1 não é de um tipo que o Zelvox abre "
                           "(configuração .KVR, eventos .EVM ou códigos de eventos .CEF)")
                      .arg(QDir::toNativeSeparators(path)));
    return;
  }
  // Later dialogs of that kind start in the file's folder, as after a dialog.
  lastFolder_.insert(kind->suffix, QFileInfo(path).absolutePath());
  // The page that shows the file comes to the front; a configuration shows
  // "Geral 1", as after the open action.
  if (kind->suffix == eventsKind().suffix) {
    // The page comes to the front only when the file was loaded; after an error the user stays on
    // the current one.
    if (openEventsFile(path)) {
      showPage("TabSheet4");
    }
  } else if (kind->suffix == codesKind().suffix) {
    if (openCodesFile(path)) {
      showPage("TabSheet8");
    }
  } else {
    openConfigFile(path);
  }
}

// --- Windows -----------------------------------------------------------------

void MainWindow::ShowNotice(const QString& text) {
  // Without a notice window the text is dropped silently.
  if (windows_.TForm8) {
    windows_.TForm8->ShowNotice(text);
  }
}

void MainWindow::ExitExecute() {
  // Goes through closeEvent(), so leaving by the menu asks the same question as closing the
  // window.
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (session().Connected) {
    // While connected, the window closes only if the dialog is accepted. With no dialog set, the
    // test is true at once and closing is refused.
    if (!windows_.TForm4 || windows_.TForm4->exec() != QDialog::Accepted) {
      event->ignore();
      return;
    }
    // The session engine ends the session here.
  }
  // Offline: the session engine abandons any connection attempt in progress here.
  event->accept();
}

void MainWindow::AboutExecute() {
  if (windows_.TAboutBox) {
    windows_.TAboutBox->exec();
  }
}

void MainWindow::Action1Execute() {
  DebugWindow* debug = windows_.TForm5;
  if (!debug) {
    return;
  }
  // Filled only when it is opened, so a window already on screen keeps its contents and merely
  // comes to the front; closing and reopening it shows the current image.
  if (!debug->isVisible()) {
    debug->fill(image_);
    debug->show();
  }
  debug->raise();
  debug->activateWindow();
}

void MainWindow::ConfigurationExecute() {
  if (windows_.TForm2) {
    windows_.TForm2->exec();
  }
}

}  // namespace zelvox::ui
