#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "image/config_image.h"
#include "online/online_page_state.h"
#include "online/online_requests.h"
#include "online/panel_status.h"
#include "online/poll_link.h"
#include "online/trouble_ticker.h"
#include "online/zone_cell.h"

namespace zelvox::online {

// What the session timer knows on each tick for the page refresh.
struct RefreshContext {
  bool connected = false;
  bool pageShown = false;  // the Online page is active and no block transfer runs
  std::uint8_t panelModel = 0;
};

// The computer's local date and time now.
LocalDateTime SystemLocalTime();

// Online monitoring of the connected panel: the poll cycle that sends the queued user
// commands and polls outputs, troubles and status; the decoded status; the Online page's
// state, refreshed on every tick; and the click handlers, which only queue commands.
//
// The session timer calls RunPollCycle when a poll is due and RefreshOnlinePage on every
// tick, nested ticks included. The window paints page() and passes clicks to the handlers.
class OnlineMonitor {
 public:
  using LocalClock = std::function<LocalDateTime()>;

  explicit OnlineMonitor(LocalClock localClock = SystemLocalTime);

  // The decimal separator of the voltage labels (the user's locale's); "," by default.
  void SetDecimalSeparator(std::string separator) { decimalSeparator_ = std::move(separator); }

  // One poll cycle: the queued commands in their fixed order (bypass, clock, arm, output,
  // clear triggers), then the output query (only above firmware 1.1), the trouble request and
  // the status request. Returns false without sending anything when a cycle is already in
  // progress (a tick nested in one of its waits); the caller then counts the tick as one
  // without a poll. The cycle ends early when the session closes during one of its waits;
  // requests not yet sent stay queued.
  bool RunPollCycle(PollLink& host);
  bool PollCycleRunning() const { return cycleRunning_; }

  // The tick's page refresh: the blink on every Online tick and, once every ten of them, the
  // clock pickers, the trouble list, the PGM 2 controls and the arm selector. An offline tick drops the commands still queued:
  // a command left over from a session that ended must not reach the next panel (arm/disarm
  // acts from the panel's current state), and their buttons come back.
  void RefreshOnlinePage(const RefreshContext& context);

  // One cell of the zone grid in the current display mode and blink phase.
  ZoneCell DrawZoneCell(int column, int row, std::uint8_t panelModel) const;
  // What a screen reader says of the zone of a cell ("03: aberta"); empty past zone 48.
  std::string ZoneCellName(int column, int row) const;

  // Click handlers of the Online page.
  // Queues an arm/disarm request for the selected mode and waits, servicing events, until a
  // poll cycle has taken it, the session ends or a block transfer starts (the request then
  // stays queued). A click handled inside a running cycle's wait does not wait: the next cycle
  // takes the request. Clears the bypass selection.
  void BtnAtvDtvClick(PollLink& host);
  // Toggles the zone of the clicked cell in the bypass selection and queues the bypass
  // command (cells past zone 48 only queue it).
  void DrawGrid1SelectCell(int column, int row);
  // Clears the bypass selection and queues the bypass command.
  void Button5Click();
  void BtnSireneClick();
  void BtnPGM1Click();
  void BtnPGM2Click();
  void BtnLimparDisparosClick();
  // Queues the clock command with the pickers' date and time.
  void Button4Click(PollLink& host);

  // After each successful configuration download or upload: the partition layout the arm
  // selector offers.
  void TakeConfigurationCopies(const image::ConfigImage& image);

  const PanelStatus& status() const { return status_; }
  const OnlinePageState& page() const { return page_; }
  // The window writes the user's own changes here (display mode, arm mode selection,
  // CheckBox2, the clock pickers) and clears ZoneGridDirty after painting.
  OnlinePageState& page() { return page_; }
  const OnlineRequests& requests() const { return requests_; }
  const TroubleTicker& ticker() const { return ticker_; }
  const ConfigurationCopies& copies() const { return copies_; }
  std::uint8_t DisplayTicks() const { return displayTicks_; }

 private:
  void SendQueuedCommands(PollLink& host);
  std::optional<std::span<const std::uint8_t>> Send(PollLink& host,
                                                    std::span<const std::uint8_t> request);
  void FirstStatus(PollLink& host, std::span<const std::uint8_t> data);
  void OutputClick(std::uint8_t request);
  void OnceASecond(const RefreshContext& context);
  void DropQueuedRequests();

  LocalClock localClock_;
  std::string decimalSeparator_ = ",";
  PanelStatus status_;
  OnlinePageState page_;
  OnlineRequests requests_;
  ConfigurationCopies copies_;
  TroubleTicker ticker_;
  std::uint8_t displayTicks_ = 0;
  bool cycleRunning_ = false;
  bool armWaiting_ = false;
};

}  // namespace zelvox::online
