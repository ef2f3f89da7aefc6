/*
 * Turns the link engine's calls into changes of the main window and passes its questions to the
 * connect and disconnect dialogs. Engine texts go through fromUtf8 before they are shown. No link
 * state is kept here: a report is applied as it arrives, except that a widget on a page not yet
 * built receives it later. The window and the connect dialog are held by reference, so both must
 * outlive the link.
 */
#include "ui/session/window_link.h"

#include <QAction>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>

#include "link/engine/link_texts.h"
#include "ui/grids/cp1252.h"
#include "ui/disconnect_dialog.h"
#include "ui/main_window.h"
#include "ui/session/connect_dialog.h"

namespace zelvox::ui::session {

namespace {

using link::Control;

// The window's name for each control the engine drives; actions and widgets alike.
struct ControlName {
  Control control;
  const char* name;
  bool isAction;
};

// OnlineTab and GBStatusPGM have no row because controlChanged handles them before it searches
// here. The search stops at the first match, so a second row for the same control would have no
// effect.
constexpr ControlName kControlNames[] = {
    {Control::ConfigDownload, "ConfigDownload", true},
    {Control::ConfigUpload, "ConfigUpload", true},
    {Control::EventsDownload, "EventsDownload", true},
    {Control::ActSendMessages, "ActSendMessages", true},
    // The messages page's download button follows the action it runs.
    {Control::BtnDwnloadMsgs, "dwnmsgs", true},
    {Control::DownCodEve, "DownCodEve", false},
    {Control::UpCodEv, "UpCodEv", false},
};

QString captionText(link::CallPanelCaption caption) {
  switch (caption) {
    case link::CallPanelCaption::Connect:
      return fromUtf8(link::texts::kCaptionConnect);
    case link::CallPanelCaption::Cancel:
      return fromUtf8(link::texts::kCaptionCancel);
    case link::CallPanelCaption::Disconnect:
      return fromUtf8(link::texts::kCaptionDisconnect);
  }
  // Reached only by a value outside the listed captions; the command then gets an empty text.
  return {};
}

}  // namespace

WindowLink::WindowLink(MainWindow& main, ConnectDialog& connectDialog)
    : main_(main), connect_(connectDialog) {
  QStringList activity;
  for (std::string_view text : {link::texts::kReady, link::texts::kDialing, link::texts::kReceiving,
                                link::texts::kSending, link::texts::kTryAgain, link::texts::kWait}) {
    activity << fromUtf8(text);
  }
  main_.setActivityTexts(activity);
}

void WindowLink::callPanelChanged(const link::CallPanelState& state) {
  QAction* a = main_.action(QStringLiteral("CallPanel"));
  a->setText(captionText(state.caption));
  a->setIcon(main_.actionImage(state.icon));
  a->setEnabled(state.enabled);
}

// A tab takes only the visible flag and the output group goes through its handler; the other
// controls are found by name and take both flags. A control with no row in the table changes
// nothing.
void WindowLink::controlChanged(Control control, const link::ControlState& state) {
  if (control == Control::OnlineTab) {
    main_.setPageVisible("TabSheet7", state.visible);
    return;
  }
  if (control == Control::GBStatusPGM) {
    // The handler is optional, and calling an empty std::function would throw.
    if (outputGroup_) {
      outputGroup_(state.visible);
    }
    return;
  }
  for (const ControlName& c : kControlNames) {
    if (c.control != control) {
      continue;
    }
    if (c.isAction) {
      if (QAction* a = main_.action(QString::fromLatin1(c.name))) {
        a->setVisible(state.visible);
        a->setEnabled(state.enabled);
      }
    } else {
      // A page not built yet takes the state when it is.
      main_.whenPageWidgetBuilt(QString::fromLatin1(c.name), [state](QWidget* w) {
        // This may run after controlChanged has returned, so the state is captured by copy; a
        // reference could dangle by then.
        w->setVisible(state.visible);
        w->setEnabled(state.enabled);
      });
    }
    return;
  }
}

void WindowLink::sessionChanged(const common::PanelSession&) {
  // The window reads the same record (its session source): it applies the rules now.
  main_.panelSessionChanged();
}

void WindowLink::statusText(link::StatusPanel panel, const std::string& text) {
  // The enumerator's number is the panel index, so its values must keep agreeing with the
  // numbering setStatusText expects.
  main_.setStatusText(static_cast<int>(panel), fromUtf8(text));
}

void WindowLink::repaintStatusBar(std::int32_t progressBytes, std::int32_t progressTotal) {
  main_.setProgress(progressBytes, progressTotal);
}

void WindowLink::showNotice(const std::string& text) {
  main_.ShowNotice(fromUtf8(text));
}

void WindowLink::showPortError(const std::string& text) {
  QMessageBox::critical(&main_, QStringLiteral("Zelvox"), fromUtf8(text));
}

void WindowLink::showFirstPage() {
  main_.pageControl()->setCurrentIndex(0);
}

bool WindowLink::onlinePageActive() const {
  const QWidget* page = main_.pageControl()->currentWidget();
  // Compared by object name, so the answer does not depend on where the tab stands. With no
  // current page the answer is false.
  return page && page->objectName() == QLatin1String("TabSheet7");
}

void WindowLink::activateOnlinePage() {
  QTabWidget* pages = main_.pageControl();
  if (QWidget* page = pages->findChild<QWidget*>(QStringLiteral("TabSheet7"))) {
    const int index = pages->indexOf(page);
    // A hidden tab is left alone, and indexOf gives -1 for a widget that is not itself a page. The
    // page is made current before it is asked to take the focus.
    if (index >= 0 && pages->isTabVisible(index)) {
      pages->setCurrentIndex(index);
      page->setFocus();
    }
  }
}

std::optional<link::ConnectRequest> WindowLink::askConnect(const link::ConnectDialogSetup& setup) {
  return connect_.ask(setup);
}

bool WindowLink::askDisconnect() {
  DisconnectDialog* question = main_.windows().TForm4;
  // With no dialog the answer is no, the same as when the user cancels.
  return question && question->exec() == QDialog::Accepted;
}

}  // namespace zelvox::ui::session
