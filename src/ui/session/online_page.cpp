/*
 * Builds the live status page of the panel and keeps its widgets in step with the page state held
 * by the monitor. Button and zone clicks go to the monitor's handlers, while changes to the mode,
 * clock checkbox and pickers are copied into that state by writeBack; both paths end in render.
 * Painting compares the state with a copy of what was painted last and touches mainly the widgets
 * whose part differs. A hidden page skips rendering and catches up in its show event. A flag
 * raised during painting keeps the widgets' own change signals from being taken for user input.
 */
#include "ui/session/online_page.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "ui/grids/cp1252.h"
#include "ui/form_helpers.h"
#include "ui/radio_group.h"
#include "ui/session/led_indicator.h"
#include "ui/session/session_accessibles.h"
#include "ui/session/steady_sheet.h"
#include "ui/session/zone_grid.h"

namespace zelvox::ui::session {

namespace {

using form::group;
using form::named;

// Keeps the order of the items, because the page state refers to the selected one by its position.
QStringList toItems(const std::vector<std::string>& items) {
  QStringList out;
  for (const std::string& s : items) {
    out << fromUtf8(s);
  }
  return out;
}

// Applies `now` when it differs from what was shown last (or always on the first
// rendering); true when it was applied.
template <typename T>
bool changed(const T& now, T& shown, bool all) {
  // With `all` set, the value is applied even when it equals `shown`: at the first painting the
  // remembered state is only its initial value and says nothing about what the widgets display.
  if (!all && now == shown) {
    return false;
  }
  shown = now;
  return true;
}

// The caption, enabled flag and visibility are compared as one value, so a difference in one of
// them sets all three again. `shown` is the matching part of the page's remembered state and is
// updated here through changed().
void showButton(QPushButton* b, const online::ButtonState& s, online::ButtonState& shown,
                bool all) {
  if (changed(s, shown, all)) {
    b->setText(fromUtf8(s.caption));
    b->setEnabled(s.enabled);
    b->setVisible(s.visible);
  }
}

// Works as showButton does, with the lit flag and the visibility compared together.
void showLight(LedIndicator* led, const online::LightState& s, online::LightState& shown,
               bool all) {
  if (changed(s, shown, all)) {
    led->setLit(s.lit);
    led->setVisible(s.visible);
  }
}

// Leaving an unchanged label alone avoids a needless layout and repaint on each rendering.
void showText(QLabel* label, const std::string& text, std::string& shown, bool all) {
  if (changed(text, shown, all)) {
    label->setText(fromUtf8(text));
  }
}

// Keeps the row heights of the trouble list and shows rows 0-3 only.
constexpr int kTroubleRowHeight = 18;

}  // namespace

OnlinePage::OnlinePage(online::OnlineMonitor& monitor, QWidget* parent)
    : QWidget(parent), monitor_(monitor) {
  setObjectName(QStringLiteral("OnlinePage"));
  installSessionAccessibles();
  build();
  // Shown in a scroll area, a new text of the panel's clock (once a minute) repaints its label,
  // not the whole page.
  new SteadySheet(*this);
  // Called directly and not through render(), which does nothing here because a widget under
  // construction is not visible yet. The widgets must exist by now, since paint() uses them
  // without null checks.
  paint();
}

void OnlinePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  paint();  // what changed while the page was hidden
}

// Creates the widgets group by group, arranges the groups in two columns and connects the signals
// last. That order matters: writeBack reads several widgets at once, so no signal may reach it
// before all of them exist. Many labels and buttons are created without text and get it from the
// first paint().
void OnlinePage::build() {
  // "Estado das zonas": the grid, its display mode and the bypass reset.
  QGroupBox* zones = group("GBZoneState", "Estado das zonas");
  // The grid holds no zone data of its own from here: it asks the monitor through these two
  // callbacks. The panel model is looked up at each call, so a changed model takes effect when the
  // cells are next drawn. The callbacks use `this` and the monitor reference, so both must be
  // alive whenever the grid draws.
  DrawGrid1_ = new ZoneGrid;
  DrawGrid1_->setCellNameSource(
      [this](int column, int row) { return fromUtf8(monitor_.ZoneCellName(column, row)); });
  DrawGrid1_->setCellSource(
      [this](int column, int row) { return monitor_.DrawZoneCell(column, row, panelModel()); });
  Button5_ = named(new QPushButton(fromUtf8("Cancelar anulação de zonas")), "Button5");
  RGShowZoneMode_ = named(new RadioGroup(fromUtf8("Modo de exibição"), {}), "RGShowZoneMode");
  // The order of these items must match the values of online::ZoneDisplayMode, because writeBack
  // and paint cast between the index and the enumerator.
  RGShowZoneMode_->setItems(
      {fromUtf8("Completo"), fromUtf8("Zonas abertas"), fromUtf8("Zonas violadas")});
  auto* zl = new QGridLayout(zones);
  zl->addWidget(DrawGrid1_, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  zl->addWidget(RGShowZoneMode_, 0, 1, Qt::AlignTop);
  zl->addWidget(Button5_, 1, 0, 1, 2, Qt::AlignLeft);

  // "Status do sistema": partitions and the arm/disarm command.
  QGroupBox* system = group("GBSystemState", "Status do sistema");
  LED_A_ = named(new LedIndicator(QColor(230, 0, 0)), "LED_A");
  LED_B_ = named(new LedIndicator(QColor(230, 0, 0)), "LED_B");
  const QString armed = QStringLiteral("ativada");
  const QString disarmed = QStringLiteral("desativada");
  LED_A_->setCaption(fromUtf8("Partição A"), armed, disarmed);
  LED_B_->setCaption(fromUtf8("Partição B"), armed, disarmed);
  Label2_ = named(new QLabel, "Label2");
  Label3_ = named(new QLabel, "Label3");
  RGSelAtvDtvMode_ = named(new RadioGroup(QString(), {}), "RGSelAtvDtvMode");
  BtnAtvDtv_ = named(new QPushButton, "BtnAtvDtv");
  BtnLimparDisparos_ = named(new QPushButton, "BtnLimparDisparos");
  auto* sl = new QGridLayout(system);
  sl->addWidget(LED_A_, 0, 0);
  sl->addWidget(Label2_, 0, 1);
  sl->addWidget(LED_B_, 1, 0);
  sl->addWidget(Label3_, 1, 1);
  // Covers rows 0 to 2 of column 2, beside both partition lights, which leaves row 3 free for the
  // two buttons.
  sl->addWidget(RGSelAtvDtvMode_, 0, 2, 3, 1);
  sl->addWidget(BtnAtvDtv_, 3, 0, 1, 2);
  sl->addWidget(BtnLimparDisparos_, 3, 2);
  sl->setColumnStretch(1, 1);

  // "Problemas": the trouble ticker, four rows shown, red bold, no input.
  QGroupBox* troubles = group("GBTroubles", "Problemas");
  // The headers are hidden before the rows come, so they are never measured.
  SGShowTrouble_ = named(new QTableWidget, "SGShowTrouble");
  SGShowTrouble_->horizontalHeader()->hide();
  SGShowTrouble_->verticalHeader()->hide();
  SGShowTrouble_->setColumnCount(1);
  SGShowTrouble_->setRowCount(online::kTroubleRows);
  SGShowTrouble_->horizontalHeader()->setStretchLastSection(true);
  SGShowTrouble_->verticalHeader()->setDefaultSectionSize(kTroubleRowHeight);
  SGShowTrouble_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SGShowTrouble_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SGShowTrouble_->setShowGrid(false);
  SGShowTrouble_->setFocusPolicy(Qt::NoFocus);
  SGShowTrouble_->setSelectionMode(QAbstractItemView::NoSelection);
  SGShowTrouble_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Mouse events pass through to the widget beneath. Together with the focus, selection and edit
  // settings above, this makes the list display-only.
  SGShowTrouble_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The height is that of the visible rows plus the frame at top and bottom: four rows of 18
  // pixels with a 1-pixel frame give 4 * 18 + 2 * 1 = 74. The remaining rows exist but lie below
  // the visible part.
  SGShowTrouble_->setFixedHeight(online::kTroubleVisibleRows * kTroubleRowHeight +
                                 2 * SGShowTrouble_->frameWidth());
  QFont troubleFont = SGShowTrouble_->font();
  troubleFont.setBold(true);
  // Each row needs its item here, because paint() calls setText on item(row, 0) without checking
  // for null.
  for (int row = 0; row < online::kTroubleRows; ++row) {
    auto* item = new QTableWidgetItem;
    item->setForeground(Qt::red);
    item->setFont(troubleFont);
    SGShowTrouble_->setItem(row, 0, item);
  }
  // The last row is current; the ticker's view stays on its first rows.
  SGShowTrouble_->setAutoScroll(false);
  SGShowTrouble_->setCurrentCell(online::kTroubleRows - 1, 0);
  (new QVBoxLayout(troubles))->addWidget(SGShowTrouble_);

  // "Saídas PGM e sirene".
  GBStatusPGM_ = group("GBStatusPGM", "Saídas PGM e sirene");
  JvLEDSirene_ = named(new LedIndicator(QColor(230, 0, 0)), "JvLEDSirene");
  JvLEDPGM1_ = named(new LedIndicator, "JvLEDPGM1");
  JvLEDPGM2_ = named(new LedIndicator, "JvLEDPGM2");
  const QString on = QStringLiteral("ligada");
  const QString off = QStringLiteral("desligada");
  JvLEDSirene_->setCaption(QStringLiteral("Sirene"), on, off);
  JvLEDPGM1_->setCaption(QStringLiteral("PGM 1"), on, off);
  JvLEDPGM2_->setCaption(QStringLiteral("PGM 2"), on, off);
  // Kept in a member, unlike the other two captions of this group, because paint() shows and hides
  // it with the page state.
  LbPGM2_ = named(new QLabel(QStringLiteral("PGM 2")), "LbPGM2");
  BtnSirene_ = named(new QPushButton, "BtnSirene");
  BtnPGM1_ = named(new QPushButton, "BtnPGM1");
  BtnPGM2_ = named(new QPushButton, "BtnPGM2");
  auto* ol = new QGridLayout(GBStatusPGM_);
  ol->addWidget(JvLEDSirene_, 0, 0);
  ol->addWidget(named(new QLabel(QStringLiteral("Sirene")), "LbSirene"), 0, 1);
  ol->addWidget(BtnSirene_, 0, 2);
  ol->addWidget(JvLEDPGM1_, 1, 0);
  ol->addWidget(named(new QLabel(QStringLiteral("PGM 1")), "LbPGM1"), 1, 1);
  ol->addWidget(BtnPGM1_, 1, 2);
  ol->addWidget(JvLEDPGM2_, 2, 0);
  ol->addWidget(LbPGM2_, 2, 1);
  ol->addWidget(BtnPGM2_, 2, 2);
  ol->setColumnStretch(1, 1);

  // "Alimentação" and "Firmware".
  QGroupBox* supply = group("GBSupply", "Alimentação");
  Label4_ = named(new QLabel, "Label4");
  Label5_ = named(new QLabel, "Label5");
  auto* pl = new QVBoxLayout(supply);
  pl->addWidget(Label4_);
  pl->addWidget(Label5_);
  QGroupBox* firmware = group("GBFirmware", "Firmware");
  Label23_ = named(new QLabel, "Label23");
  Label24_ = named(new QLabel, "Label24");
  auto* fl = new QVBoxLayout(firmware);
  fl->addWidget(Label23_);
  fl->addWidget(Label24_);

  // "Ajuste de Horário / Data": the panel's clock and the clock command.
  QGroupBox* clock = group("GBClock", "Ajuste de Horário / Data");
  Label19_ = named(new QLabel, "Label19");
  Label20_ = named(new QLabel, "Label20");
  CheckBox2_ =
      named(new QCheckBox(fromUtf8("Ajustar pela data e hora do computador")), "CheckBox2");
  DateTimePicker1_ = named(new QDateEdit, "DateTimePicker1");
  DateTimePicker1_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  DateTimePicker1_->setCalendarPopup(true);
  DateTimePicker1_->setMinimumDate(QDate(2000, 1, 1));
  DateTimePicker1_->setMaximumDate(QDate(2099, 12, 31));
  DateTimePicker2_ = named(new QTimeEdit, "DateTimePicker2");
  DateTimePicker2_->setDisplayFormat(QStringLiteral("HH:mm"));
  Button4_ = named(new QPushButton, "Button4");
  auto* cl = new QGridLayout(clock);
  cl->addWidget(Label19_, 0, 0, 1, 3);
  cl->addWidget(Label20_, 1, 0, 1, 3);
  cl->addWidget(CheckBox2_, 2, 0, 1, 3);
  cl->addWidget(DateTimePicker1_, 3, 0);
  cl->addWidget(DateTimePicker2_, 3, 1);
  cl->addWidget(Button4_, 3, 2);

  // Each column ends in a stretch that holds its groups at the top. In the row that joins them the
  // right column has stretch 1 and the left 0, so extra width goes to the right.
  auto* left = new QVBoxLayout;
  left->addWidget(zones);
  left->addWidget(troubles);
  left->addWidget(clock);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(system);
  right->addWidget(GBStatusPGM_);
  auto* supplyAndFirmware = new QHBoxLayout;
  supplyAndFirmware->addWidget(supply, 1);
  supplyAndFirmware->addWidget(firmware, 1);
  right->addLayout(supplyAndFirmware);
  right->addStretch(1);
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 0);
  top->addLayout(right, 1);

  // Clicks queue commands; the page shows their effect from the page state.
  auto after = [this](auto handler) {
    // The handler is captured by value, so the returned slot stays valid after build() has ended.
    // Rendering follows the handler in the same click, including when a handler did nothing for
    // lack of a link.
    return [this, handler] {
      handler();
      render();
    };
  };
  // The bypass selection changes no cell's look, but what a screen reader says of the zones.
  connect(DrawGrid1_, &ZoneGrid::cellClicked, this, [this](int column, int row) {
    monitor_.DrawGrid1SelectCell(column, row);
    render();
    // Needed besides render(), which redraws the grid only when the state's ZoneGridDirty flag is
    // set.
    DrawGrid1_->refresh();
  });
  connect(Button5_, &QPushButton::clicked, this, after([this] {
            monitor_.Button5Click();
            DrawGrid1_->refresh();
          }));
  connect(BtnSirene_, &QPushButton::clicked, this, after([this] { monitor_.BtnSireneClick(); }));
  connect(BtnPGM1_, &QPushButton::clicked, this, after([this] { monitor_.BtnPGM1Click(); }));
  connect(BtnPGM2_, &QPushButton::clicked, this, after([this] { monitor_.BtnPGM2Click(); }));
  connect(BtnLimparDisparos_, &QPushButton::clicked, this,
          after([this] { monitor_.BtnLimparDisparosClick(); }));
  connect(Button4_, &QPushButton::clicked, this, after([this] {
            // Without a link the click is ignored, since the monitor's handler takes the link by
            // reference.
            if (link_) {
              monitor_.Button4Click(*link_);
            }
          }));
  // The arm button waits, servicing events, until a poll cycle has taken its request.
  connect(BtnAtvDtv_, &QPushButton::clicked, this, after([this] {
            // Because events are serviced during the wait, other slots of this page can run before
            // this call returns. The render that follows therefore reads the page state afresh.
            if (link_) {
              monitor_.BtnAtvDtvClick(*link_);
            }
          }));

  // The user's own choices go into the page state.
  connect(RGShowZoneMode_, &RadioGroup::clicked, this, [this] { writeBack(); });
  connect(RGSelAtvDtvMode_, &RadioGroup::clicked, this, [this] { writeBack(); });
  // Unlike RadioGroup::clicked, which setIndex does not emit, the signals of the checkbox and the
  // two pickers also fire when paint() sets a new value. The rendering_ check in writeBack exists
  // for them.
  connect(CheckBox2_, &QCheckBox::toggled, this, [this] { writeBack(); });
  connect(DateTimePicker1_, &QDateEdit::dateChanged, this, [this] { writeBack(); });
  connect(DateTimePicker2_, &QTimeEdit::timeChanged, this, [this] { writeBack(); });
}

// Copies all the user's choices at once, whichever widget sent the signal, then renders so that
// whatever depends on them follows.
void OnlinePage::writeBack() {
  // Without this return, a signal raised in the middle of paint() would copy widgets not yet
  // painted over the new state. For example, ticking CheckBox2 from the state happens before the
  // date is set, so the picker's old date would replace the new one.
  if (rendering_) {
    return;
  }
  online::OnlinePageState& s = monitor_.page();
  // An index of -1, meaning no selection, is taken as 0, the first mode.
  const auto mode = static_cast<online::ZoneDisplayMode>(std::max(0, RGShowZoneMode_->index()));
  if (mode != s.RGShowZoneMode) {
    // The mode decides how the zones are displayed, so a change marks the grid for redrawing; the
    // render() below then clears the mark if the page is visible.
    s.RGShowZoneMode = mode;
    s.ZoneGridDirty = true;
  }
  // With nothing selected the index is -1, and the state keeps its previous choice.
  if (RGSelAtvDtvMode_->index() >= 0) {
    s.RGSelAtvDtvModeIndex = RGSelAtvDtvMode_->index();
  }
  s.CheckBox2 = CheckBox2_->isChecked();
  const QDate d = DateTimePicker1_->date();
  s.DateTimePicker1 = {d.year(), d.month(), d.day()};
  const QTime t = DateTimePicker2_->time();
  // The picker shows hours and minutes; the seconds it holds are the ones last set.
  s.DateTimePicker2 = {t.hour(), t.minute(), s.DateTimePicker2.second};
  render();
}

void OnlinePage::render() {
  // A hidden page is brought up to date when it is shown.
  if (isVisible()) {
    paint();
  }
}

// Brings the widgets up to the page state without checking visibility, so that the constructor and
// showEvent can use it on a page that render() would skip. Each changed() call also records the
// new value in shown_, which makes a second call with the same state nearly free.
void OnlinePage::paint() {
  rendering_ = true;
  online::OnlinePageState& s = monitor_.page();
  online::OnlinePageState& was = shown_;
  // Must be read before painted_ is set on the next line; it is true for the first painting alone.
  const bool all = !painted_;
  painted_ = true;

  showLight(LED_A_, s.LED_A, was.LED_A, all);
  showLight(LED_B_, s.LED_B, was.LED_B, all);
  showText(Label2_, s.Label2, was.Label2, all);
  showText(Label3_, s.Label3, was.Label3, all);

  if (changed(s.RGSelAtvDtvModeItems, was.RGSelAtvDtvModeItems, all)) {
    const QStringList armItems = toItems(s.RGSelAtvDtvModeItems);
    // Compared with the widget's own items as well, so that buttons already showing the right
    // texts are not rebuilt.
    if (RGSelAtvDtvMode_->items() != armItems) {
      RGSelAtvDtvMode_->setItems(armItems);
    }
  }
  // Checked against the widget, not shown_, and after the items are replaced, because setItems can
  // move the selection. Going from three items to two with index 2 selected leaves index 1, and
  // the state's index is then applied to the new list.
  if (RGSelAtvDtvMode_->index() != s.RGSelAtvDtvModeIndex) {
    RGSelAtvDtvMode_->setIndex(s.RGSelAtvDtvModeIndex);
  }
  if (changed(s.RGSelAtvDtvModeEnabled, was.RGSelAtvDtvModeEnabled, all)) {
    RGSelAtvDtvMode_->setEnabled(s.RGSelAtvDtvModeEnabled);
  }
  showButton(BtnAtvDtv_, s.BtnAtvDtv, was.BtnAtvDtv, all);
  showButton(BtnLimparDisparos_, s.BtnLimparDisparos, was.BtnLimparDisparos, all);

  if (changed(s.GBStatusPGMVisible, was.GBStatusPGMVisible, all)) {
    GBStatusPGM_->setVisible(s.GBStatusPGMVisible);
  }
  showLight(JvLEDSirene_, s.JvLEDSirene, was.JvLEDSirene, all);
  showLight(JvLEDPGM1_, s.JvLEDPGM1, was.JvLEDPGM1, all);
  showLight(JvLEDPGM2_, s.JvLEDPGM2, was.JvLEDPGM2, all);
  if (changed(s.LbPGM2Visible, was.LbPGM2Visible, all)) {
    LbPGM2_->setVisible(s.LbPGM2Visible);
  }
  showButton(BtnSirene_, s.BtnSirene, was.BtnSirene, all);
  showButton(BtnPGM1_, s.BtnPGM1, was.BtnPGM1, all);
  showButton(BtnPGM2_, s.BtnPGM2, was.BtnPGM2, all);

  showText(Label4_, s.Label4, was.Label4, all);
  showText(Label5_, s.Label5, was.Label5, all);
  showText(Label23_, s.Label23, was.Label23, all);
  showText(Label24_, s.Label24, was.Label24, all);
  showText(Label19_, s.Label19, was.Label19, all);
  showText(Label20_, s.Label20, was.Label20, all);

  // Rows are compared one by one, so a change in one trouble text leaves the items of the other
  // rows untouched.
  for (int row = 0; row < online::kTroubleRows; ++row) {
    const auto r = static_cast<std::size_t>(row);
    if (changed(s.SGShowTrouble[r], was.SGShowTrouble[r], all)) {
      SGShowTrouble_->item(row, 0)->setText(fromUtf8(s.SGShowTrouble[r]));
    }
  }

  // The user's own choices reach the page state through writeBack, so a state that did not
  // change since the last painting leaves their widgets as they are.
  if (changed(s.CheckBox2, was.CheckBox2, all)) {
    CheckBox2_->setChecked(s.CheckBox2);
  }
  if (changed(s.DateTimePicker1, was.DateTimePicker1, all)) {
    const QDate date(s.DateTimePicker1.year, s.DateTimePicker1.month, s.DateTimePicker1.day);
    // A date that does not exist, such as one with month 0, leaves the picker as it is.
    if (date.isValid() && DateTimePicker1_->date() != date) {
      DateTimePicker1_->setDate(date);
    }
  }
  // The time picker shows hours and minutes: following the computer's clock, it changes
  // (and repaints) once a minute, not on every second. Its seconds are the page state's.
  if (changed(s.DateTimePicker2, was.DateTimePicker2, all)) {
    const QTime time(s.DateTimePicker2.hour, s.DateTimePicker2.minute, s.DateTimePicker2.second);
    const QTime shownTime = DateTimePicker2_->time();
    // From 10:15:20 to 10:15:21 the state differs but hour and minute do not, so the picker is
    // left alone; at 10:16:00 it is set.
    if (time.isValid() &&
        (shownTime.hour() != time.hour() || shownTime.minute() != time.minute())) {
      DateTimePicker2_->setTime(time);
    }
  }
  if (changed(s.DateTimePickersEnabled, was.DateTimePickersEnabled, all)) {
    DateTimePicker1_->setEnabled(s.DateTimePickersEnabled);
    DateTimePicker2_->setEnabled(s.DateTimePickersEnabled);
  }
  showButton(Button4_, s.Button4, was.Button4, all);
  showButton(Button5_, s.Button5, was.Button5, all);

  // Compared with the widget itself, so the first painting also selects an item in a group that
  // starts with none.
  if (RGShowZoneMode_->index() != static_cast<int>(s.RGShowZoneMode)) {
    RGShowZoneMode_->setIndex(static_cast<int>(s.RGShowZoneMode));
  }
  // The flag belongs to the monitor's page state and is cleared here after the redraw. While the
  // page is hidden it stays set, so a redraw asked for then takes place when the page is shown.
  if (s.ZoneGridDirty) {
    DrawGrid1_->refresh();
    s.ZoneGridDirty = false;
  }
  // Lowered only after the last widget has been set, so that signals from all the setters above
  // are ignored by writeBack.
  rendering_ = false;
}

}  // namespace zelvox::ui::session
