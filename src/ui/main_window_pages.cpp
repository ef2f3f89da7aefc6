#include "ui/main_window.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "image/field_catalogue.h"
#include "ui/communication_page.h"
#include "ui/ethernet_page.h"
#include "ui/event_codes_page.h"
#include "ui/events_page.h"
#include "ui/form_helpers.h"
#include "ui/general_page.h"
#include "ui/general_page2.h"
#include "ui/gprs_page.h"
#include "ui/grids/cp1252.h"
#include "ui/grids/events_grid.h"
#include "ui/grids/grid_set.h"
#include "ui/ip_monitoring_page.h"
#include "ui/messages_page.h"
#include "ui/pgm_page.h"
#include "ui/radio_group.h"
#include "ui/ui_accessibles.h"
#include "ui/zones_page.h"

// The main window's pages: each is built when first shown or first needed.
namespace zelvox::ui {

void MainWindow::buildPages() {
  PageControl1_ = new QTabWidget(this);
  PageControl1_->setObjectName(QStringLiteral("PageControl1"));
  PageControl1_->setUsesScrollButtons(true);
  PageControl1_->setDocumentMode(true);

  auto add = [this](const char* name, std::string_view caption, std::function<QWidget*()> content) {
    // Each page scrolls when the window is made smaller than its editors.
    auto* sheet = new QScrollArea;
    sheet->setObjectName(QString::fromLatin1(name));
    sheet->setWidgetResizable(true);
    sheet->setFrameShape(QFrame::NoFrame);
    PageControl1_->addTab(sheet, fromUtf8(caption));
    pageContents_.push_back(std::move(content));
  };
  add("TabSheet2", "Geral 1", [this] { return new GeneralPage(fields_); });
  add("TabSheet5", "Geral 2", [this] { return new GeneralPage2(fields_); });
  add("TabSheet6", "Zonas", [this] { return new ZonesPage(fields_); });
  add("TabSheet1", "Senhas", [] {
    QWidget* users = new QWidget;
    (new QVBoxLayout(users))->addWidget(form::gridPlaceholder("PassGrid"));
    return users;
  });
  add("TabSheet3", "Comunicação", [this] { return new CommunicationPage(fields_); });
  add("TabSheet9", "PGM", [this] { return new PgmPage(fields_); });
  add("TabSheet10", "Mensagens", [this] {
    return new MessagesPage(action(QStringLiteral("dwnmsgs")),
                            action(QStringLiteral("ActSendMessages")));
  });
  add("TabSheet4", "Eventos", [] { return new EventsPage; });
  add("TabSheet8", "Cód. Eventos", [] { return new EventCodesPage; });
  add("TabSheet7", "Online", [] {
    auto* online = new QWidget;
    online->setObjectName(QStringLiteral("OnlinePage"));
    return online;
  });
  add("TBSMonIP", "Monitoramento IP", [this] { return new IpMonitoringPage(fields_); });
  add("TBSEth", "Ethernet", [this] { return new EthernetPage(fields_); });
  add("TBSGPRS", "GPRS", [this] { return new GprsPage(fields_); });
  setCentralWidget(PageControl1_);

  // The grids take the places left for them as their pages are built, and follow the
  // editor state.
  grids_ = grids::GridSet::create(*PageControl1_, state_, image_);
  connect(this, &MainWindow::editorStateShown, grids_, &grids::GridSet::showEditorState);
  connect(this, &MainWindow::collectingEditors, grids_, &grids::GridSet::commitEditors);

  // Built at once: "Geral 1", in front, and the (empty) Online page, which the session
  // fills. The pages that ask for the room the window starts with are built when it takes
  // that size; the others when first needed.
  for (const char* name : {"TabSheet2", "TabSheet7"}) {
    buildPage(pageIndex(name));
  }
  modelSelector_ = fields_.editorAs<RadioGroup>(image::modelSelectorField());
  connect(modelSelector_, &RadioGroup::clicked, this, &MainWindow::RadioGroup_modelo_KVRClick);
  connect(PageControl1_, &QTabWidget::currentChanged, this, &MainWindow::PageControl1Change);
}

int MainWindow::pageIndex(const char* tabSheet) const {
  return PageControl1_->indexOf(PageControl1_->findChild<QWidget*>(QString::fromLatin1(tabSheet)));
}

bool MainWindow::isPageBuilt(int index) const {
  return index >= 0 && index < static_cast<int>(pageContents_.size()) &&
         !pageContents_[static_cast<std::size_t>(index)];
}

void MainWindow::buildPage(int index) {
  if (index < 0 || index >= static_cast<int>(pageContents_.size()) || isPageBuilt(index)) {
    return;
  }
  const std::function<QWidget*()> make = std::move(pageContents_[static_cast<std::size_t>(index)]);
  pageContents_[static_cast<std::size_t>(index)] = nullptr;
  const std::size_t firstBinding = bindings_.count();
  auto* sheet = static_cast<QScrollArea*>(PageControl1_->widget(index));
  QWidget* content = make();
  compactGroups(content);
  grids_->placeUnder(*content);
  sheet->setWidget(content);
  if (sheet->isVisible()) {
    content->show();  // a scroll area shown already does not show what it is given
  }
  wirePage(content);

  // The new editors show what the record holds now, with its presentation.
  showing_ = true;
  bindings_.showFrom(state_, firstBinding);
  showing_ = false;
  for (const image::FieldEntry& e : image::fieldCatalogue()) {
    if (QWidget* editor = fields_.built(e); editor && content->isAncestorOf(editor)) {
      presentEditor(e);
    }
  }
  if (eventsShown_) {
    if (auto* grid = content->findChild<grids::EventsGrid*>(QStringLiteral("EventsGrid"))) {
      grid->showEvents(events_, session().PanelFirmware);
    }
  }
  nameControlsByTheirLabels(content);

  // Uses that waited for a widget of this page.
  for (std::size_t i = 0; i < waiting_.size();) {
    WaitingUse& w = waiting_[i];
    QWidget* widget = content->findChild<QWidget*>(w.name);
    if (w.hasContext && !w.context) {
      waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (widget) {
      const std::function<void(QWidget*)> use = std::move(w.use);
      waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
      use(widget);
    } else {
      ++i;
    }
  }
  emit pageBuilt(sheet);
}

void MainWindow::buildAllPages() {
  for (int i = 0; i < PageControl1_->count(); ++i) {
    buildPage(i);
  }
}

QWidget* MainWindow::pageWidget(const QString& name) {
  for (int i = 0;; ++i) {
    if (auto* widget = PageControl1_->findChild<QWidget*>(name)) {
      return widget;
    }
    while (i < PageControl1_->count() && isPageBuilt(i)) {
      ++i;
    }
    if (i >= PageControl1_->count()) {
      return nullptr;
    }
    buildPage(i);
  }
}

void MainWindow::whenPageWidgetBuilt(const QString& name, std::function<void(QWidget*)> use,
                                     QObject* context) {
  if (auto* widget = PageControl1_->findChild<QWidget*>(name)) {
    use(widget);
    return;
  }
  for (WaitingUse& w : waiting_) {
    if (w.name == name && w.hasContext == (context != nullptr) && w.context == context) {
      w.use = std::move(use);
      return;
    }
  }
  waiting_.push_back({name, context, context != nullptr, std::move(use)});
}

void MainWindow::wirePage(QWidget* content) {
  for (const image::FieldEntry& e : image::fieldCatalogue()) {
    if (e.forcedItem < 0) {
      continue;
    }
    if (auto* list = qobject_cast<QListWidget*>(fields_.built(e)); list && content->isAncestorOf(list)) {
      connect(list, &QListWidget::itemChanged, this, &MainWindow::CLBEventosHabOpenClick);
    }
  }
  if (auto* save = content->findChild<QPushButton*>(QStringLiteral("Button1"))) {
    connect(save, &QPushButton::clicked, this, &MainWindow::Button1Click);
  }
  if (auto* open = content->findChild<QPushButton*>(QStringLiteral("Button6"))) {
    connect(open, &QPushButton::clicked, this, &MainWindow::Button6Click);
  }
}

void MainWindow::compactGroups(QWidget* content) {
  // Dense pages: tight rows inside the group boxes, normal gaps between columns.
  for (QGroupBox* g : content->findChildren<QGroupBox*>()) {
    QLayout* l = g->layout();
    if (!l) {
      continue;
    }
    l->setContentsMargins(8, 4, 8, 6);
    if (auto* grid = qobject_cast<QGridLayout*>(l)) {
      grid->setVerticalSpacing(1);
      grid->setHorizontalSpacing(6);
    } else if (auto* box = qobject_cast<QBoxLayout*>(l)) {
      const bool vertical = box->direction() == QBoxLayout::TopToBottom ||
                            box->direction() == QBoxLayout::BottomToTop;
      box->setSpacing(vertical ? 1 : 6);
    }
  }
  if (QLayout* l = content->layout()) {
    l->setContentsMargins(6, 6, 6, 6);
  }
}

QSize MainWindow::wantedSize() const {
  // The layout's initial size, grown where this desktop's fonts need more room
  // than that, but never beyond the screen.
  // The form pages and the Online page decide the height (the grid pages scroll their
  // grids); every page its least width, and the tab bar the room for every tab, the network
  // pages' included.
  QSize content;
  for (const char* name : {"TabSheet2", "TabSheet5", "TabSheet3", "TabSheet9", "TabSheet7"}) {
    if (const auto* sheet = PageControl1_->findChild<QScrollArea*>(QString::fromLatin1(name));
        sheet && sheet->widget()) {
      content = content.expandedTo(sheet->widget()->sizeHint());
    }
  }
  for (int i = 0; i < PageControl1_->count(); ++i) {
    const auto* sheet = static_cast<const QScrollArea*>(PageControl1_->widget(i));
    if (sheet->widget()) {
      content.setWidth(std::max(content.width(), sheet->widget()->minimumSizeHint().width()));
    }
  }
  const QTabBar* tabs = PageControl1_->tabBar();
  int tabsWidth = 0;
  for (int i = 0; i < tabs->count(); ++i) {
    const QSize hint = tabs->fontMetrics().size(Qt::TextShowMnemonic, tabs->tabText(i));
    const int frame = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
    tabsWidth +=
        std::max(tabs->isTabVisible(i) ? tabs->tabRect(i).width() : 0, hint.width() + frame + 4);
  }
  content.setWidth(std::max(content.width(), tabsWidth));
  int chrome = menuBar()->sizeHint().height() + statusBar()->sizeHint().height() +
               PageControl1_->tabBar()->sizeHint().height() + 8;
  // Both toolbars share one row.
  chrome += findChild<QToolBar*>(QStringLiteral("ActionToolBar1"))->sizeHint().height();
  return QSize(791, 521).expandedTo(QSize(content.width() + 8, content.height() + chrome));
}

void MainWindow::fitStartSize() {
  // With "Geral 1" and the Online page, "Geral 2" and "Zonas" ask for the most room: the
  // tallest pages, and by the font the widest. Built after the first record is shown, their
  // editors and grid are made with its values and headers at once.
  for (const char* name : {"TabSheet5", "TabSheet6"}) {
    buildPage(pageIndex(name));
  }
  QSize start = wantedSize();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen) {
    start = start.boundedTo(screen->availableGeometry().size() * 9 / 10);
  }
  resize(start);
  if (screen) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

}  // namespace zelvox::ui
