#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "events/event_buffer.h"
#include "events/event_code_file.h"
#include "image/config_image.h"
#include "image/editor_state.h"
#include "image/editor_sync.h"
#include "ui/editor_bindings.h"
#include "ui/field_editors.h"
#include "ui/file_chooser.h"

class QAction;
class QDialog;
class QLabel;
class QTabWidget;
class QToolBar;

namespace zelvox::ui {
namespace grids {
class GridSet;
}

class AboutBox;
class DebugWindow;
class DisconnectDialog;
class NoticeBox;
class ProgressPanel;
class RadioGroup;

// The secondary windows, created after the main window and living as long as it.
// The settings and connect dialogs belong to the link's session; the window only
// shows the settings dialog.
struct AuxiliaryWindows {
  QDialog* TForm2 = nullptr;  // "Configurações"
  QDialog* TForm3 = nullptr;  // "Conectar ao painel"
  DisconnectDialog* TForm4 = nullptr;
  DebugWindow* TForm5 = nullptr;
  AboutBox* TAboutBox = nullptr;
  NoticeBox* TForm8 = nullptr;
};

// The main window: pages, actions, menus, toolbars and status bar. It owns the
// working state (configuration image, editor state, event buffer) and shows it;
// the editors are views of the editor-state record. The program settings and the
// access password belong to the link's session.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  struct Options {
    QString settingsPath;  // empty: the user's settings2000.ini
    FileChooser files = FileChooser::dialogs();
  };

  // Creating the window runs the start sequence: caption, initial states,
  // settings, the default configuration and "Geral 1" in front.
  explicit MainWindow(Options options, QWidget* parent = nullptr);
  MainWindow() : MainWindow(Options{}) {}
  ~MainWindow() override;

  void attachWindows(const AuxiliaryWindows& windows) { windows_ = windows; }
  const AuxiliaryWindows& windows() const { return windows_; }

  // Image -> editor state -> widgets.
  void ShowEEPROM();
  // Widgets -> editor state -> image. On failure the result names the field.
  image::UpdateResult UpdateEEPROM();
  // Applies the model row of the selector to the pages.
  void ApplyModelProfile();
  // Renders the editor-state record (values and presentation flags) into the
  // widgets, e.g. after the firmware rules of a connected panel changed it.
  void showEditorState() { showState(); }
  // Shows or hides the tab of a page ("TabSheet7" is the Online page).
  void setPageVisible(const char* tabSheet, bool visible);

  // Action handlers.
  void OpenConfigExecute();
  void SaveConfigExecute();
  void OpenEventsExecute();
  void SaveEventsExecute();
  void ExitExecute();
  void AboutExecute();
  void Action1Execute();
  void ConfigurationExecute();
  // .CEF buttons of the "Cód. Eventos" page.
  void Button1Click();
  void Button6Click();
  // Opens a file named on the command line: a .KVR, .EVM or .CEF (extension in
  // either case) with the same checks and messages as the open actions, and
  // brings its page to the front; any other name gets an error box.
  void openFile(const QString& path);

  void ShowNotice(const QString& text);

  // Transfer progress shown in the status bar (0 total: nothing shown).
  void setProgress(int bytes, int total);
  void setStatusText(int panel, const QString& text);
  // Every text the activity panel (panel 0) may show: it is made wide enough for each.
  void setActivityTexts(const QStringList& texts);
  QString statusText(int panel) const;

  QAction* action(const QString& name) const;
  // Icon of the action icon list (0 open ... 9 read events, 10 session being set up or
  // open); the same icon object on every call, none for an index outside the list.
  QIcon actionImage(int index) const;
  QTabWidget* pageControl() const { return PageControl1_; }

  // Pages are built when first shown or first needed: a built page shows the record's
  // current values and presentation, its grids and its controls' accessible names.
  // The widget of that object name on a page, building the pages in tab order until one
  // holds it; null when none does.
  QWidget* pageWidget(const QString& name);
  // Runs `use` on the page widget `name` at once when its page is built, else once it is
  // (while `context`, when given, still exists). A call for a name and context still
  // waiting replaces the waiting one.
  void whenPageWidgetBuilt(const QString& name, std::function<void(QWidget*)> use,
                           QObject* context = nullptr);
  bool isPageBuilt(int index) const;
  int pageIndex(const char* tabSheet) const;
  // The room the built pages' editors and every tab ask for; the window starts at that
  // size, within the screen.
  QSize wantedSize() const;
  // Builds the pages that ask for the most room and takes that size, within the screen,
  // centred on it: at the start and again once the session has put its Online page in.
  void fitStartSize();
  void buildPage(int index);
  void buildAllPages();

  const image::ConfigImage& configImage() const { return image_; }
  image::ConfigImage& configImage() { return image_; }
  const image::EditorState& editorState() const { return state_; }
  image::EditorState& editorState() { return state_; }
  // The connected panel as the link's session knows it (offline without one).
  const image::PanelSession& session() const { return *session_; }
  // The record the window reads the session from, owned by the link's session and
  // living as long as it is set; null: offline. The window does not copy it.
  void setSessionSource(const image::PanelSession* session);
  // The session's record changed (a session opened or ended, the panel's model and
  // firmware became known): the editors follow the connected panel's rules.
  void panelSessionChanged();
  const events::EventBuffer& eventBuffer() const { return events_; }
  // Events downloaded from the panel (its ring and next-slot byte) into the list.
  void EventsDownloaded(std::span<const std::uint8_t> ring, std::uint8_t eventLogIndex);
  // The model index of the configuration file opened into the editors, until a
  // download replaces what they hold; none when they hold no file.
  std::optional<int> openedFileModel() const { return openedFileModel_; }
  void forgetOpenedFileModel() { openedFileModel_.reset(); }
  // The image the editors would write, without storing it: the image with the
  // editors' values (and names) written back under the session's rules.
  image::ConfigImage editorsImage(image::UpdateResult& result);
  // The save dialog of a configuration file; empty when cancelled.
  QString askConfigSavePath();
  // The open actions after the dialog: an empty path (cancelled) only refreshes
  // the editors. True when the file was read.
  bool openConfigFile(const QString& path);
  bool openEventsFile(const QString& path);
  bool openCodesFile(const QString& path);
  // The configuration file last opened or saved; empty for none.
  const QString& configFile() const { return configFile_; }

 signals:
  // The editor-state record has been rendered into the widgets; the grids
  // refill from it.
  void editorStateShown();
  // The widgets are about to be read into the record; the grids store theirs.
  void collectingEditors();
  // A page's content has been built: its editors show the record.
  void pageBuilt(QWidget* sheet);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormCreate();
  void buildActions();
  void buildMenusAndToolbars();
  void buildPages();
  void buildStatusBar();
  void fitStatusPanel();
  void compactGroups(QWidget* content);
  void wirePage(QWidget* content);
  void presentEditor(const image::FieldEntry& entry);
  void showState();
  void collectState();
  void applyPresentation();
  void applyFieldRule(const image::FieldEntry& entry);
  void applyFieldRules();
  void RadioGroup_modelo_KVRClick(int index);
  void CLBEventosHabOpenClick();
  void PageControl1Change(int index);
  void refreshEventCodes();
  void ShowEvents();
  void showFileError(const QString& text);
  void focusEditor(const QString& name);
  void setConfigFile(const QString& path);
  QString chooseFile(bool saving, const FileKind& kind);
  void showPage(const char* tabSheet);

  Options options_;
  AuxiliaryWindows windows_;

  image::ConfigImage image_;
  image::EditorState state_;
  const image::PanelSession* session_;
  events::EventBuffer events_;
  events::CefStaging cefStaging_;

  EditorBindings bindings_;
  FieldEditors fields_{bindings_};  // the catalogued fields' editors
  // Per tab: what builds its content; empty once the page is built.
  std::vector<std::function<QWidget*()>> pageContents_;
  struct WaitingUse {
    QString name;
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void(QWidget*)> use;
  };
  std::vector<WaitingUse> waiting_;
  grids::GridSet* grids_ = nullptr;
  bool eventsShown_ = false;  // the events grid shows the list (after an open or a download)
  QMap<QString, QAction*> actions_;
  std::array<QIcon, 11> icons_;
  QTabWidget* PageControl1_ = nullptr;
  RadioGroup* modelSelector_ = nullptr;
  QLabel* statusPanels_[3] = {};
  ProgressPanel* progress_ = nullptr;
  QLabel* fileLabel_ = nullptr;
  QStringList activityTexts_{QStringLiteral("Pronto")};
  QMap<QString, QString> lastFolder_;  // per file kind (suffix)
  QString configFile_;
  std::optional<int> openedFileModel_;
  bool showing_ = false;  // the widgets are being filled from the record
};

}  // namespace zelvox::ui
