#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

#include "online/online_monitor.h"
#include "online/poll_link.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimeEdit;

namespace zelvox::ui {
class RadioGroup;
}

namespace zelvox::ui::session {

class LedIndicator;
class ZoneGrid;

// The content of the "Online" page (TabSheet7): the zone grid, partitions, troubles,
// outputs, supply, firmware and clock of the connected panel. It is a view of the online
// monitor's page state: render() shows that state, the user's own choices (display mode,
// arm mode, clock pickers) are written back into it, and every click goes to the
// monitor's handler, which only queues a command for the next poll cycle.
class OnlinePage : public QWidget {
  Q_OBJECT

 public:
  explicit OnlinePage(online::OnlineMonitor& monitor, QWidget* parent = nullptr);

  // The link the arm and clock buttons wait on; none: those buttons do nothing.
  void setPollLink(online::PollLink* link) { link_ = link; }
  // The panel model the zone labels follow (0 until a panel reported one).
  void setPanelModelSource(std::function<std::uint8_t()> model) { model_ = std::move(model); }

  // Shows what changed in the monitor's page state since the last rendering, while the page
  // is shown (a hidden page catches up when it is shown); the zone grid is read again when
  // it is marked dirty and repaints the cells that changed.
  void render();

  ZoneGrid* zoneGrid() const { return DrawGrid1_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void paint();
  void writeBack();
  std::uint8_t panelModel() const { return model_ ? model_() : 0; }

  online::OnlineMonitor& monitor_;
  online::PollLink* link_ = nullptr;
  std::function<std::uint8_t()> model_;
  bool rendering_ = false;
  bool painted_ = false;           // the first painting sets every widget
  online::OnlinePageState shown_;  // what the widgets show, as last painted

  ZoneGrid* DrawGrid1_ = nullptr;
  RadioGroup* RGShowZoneMode_ = nullptr;
  QPushButton* Button5_ = nullptr;
  LedIndicator* LED_A_ = nullptr;
  LedIndicator* LED_B_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLabel* Label3_ = nullptr;
  RadioGroup* RGSelAtvDtvMode_ = nullptr;
  QPushButton* BtnAtvDtv_ = nullptr;
  QPushButton* BtnLimparDisparos_ = nullptr;
  QTableWidget* SGShowTrouble_ = nullptr;
  QGroupBox* GBStatusPGM_ = nullptr;
  LedIndicator* JvLEDSirene_ = nullptr;
  LedIndicator* JvLEDPGM1_ = nullptr;
  LedIndicator* JvLEDPGM2_ = nullptr;
  QLabel* LbPGM2_ = nullptr;
  QPushButton* BtnSirene_ = nullptr;
  QPushButton* BtnPGM1_ = nullptr;
  QPushButton* BtnPGM2_ = nullptr;
  QLabel* Label4_ = nullptr;
  QLabel* Label5_ = nullptr;
  QLabel* Label23_ = nullptr;
  QLabel* Label24_ = nullptr;
  QLabel* Label19_ = nullptr;
  QLabel* Label20_ = nullptr;
  QCheckBox* CheckBox2_ = nullptr;
  QDateEdit* DateTimePicker1_ = nullptr;
  QTimeEdit* DateTimePicker2_ = nullptr;
  QPushButton* Button4_ = nullptr;
};

}  // namespace zelvox::ui::session
