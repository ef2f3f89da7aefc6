/*
 * Runs the online dialogue with the panel and keeps the page state that the window paints. Click
 * handlers only set request flags; RunPollCycle later sends them and then polls outputs, troubles
 * and status, decoding the replies into the shared status and page. RefreshOnlinePage works from
 * that stored state on timer ticks and sends nothing. Exchanges and the arm handler's wait can let
 * other events in, so flags guard against a second cycle or a second arm wait, and the connection
 * is tested again before each step.
 */
#include "online/online_monitor.h"

#include <ctime>
#include <utility>

#include "common/panel_firmware.h"
#include "link/panel_commands.h"
#include "online/arm_selector.h"
#include "online/status_decoder.h"

namespace zelvox::online {
namespace {

// FirstStatus runs only in phase 12 and moves the session to 13, so it happens once per pass
// through phase 12.
constexpr std::uint8_t kFirstStatusPhase = 12;
constexpr std::uint8_t kMonitoringPhase = 13;
constexpr std::uint8_t kOpenZonesBit = 0x80;  // arm reply: open zones prevented arming
constexpr std::uint8_t kDisplayTicksPerRefresh = 10;

constexpr std::size_t kPartitionedByte = 675;  // bit 0: partitions in use
constexpr std::size_t kZonePartitionA = 256;   // 8 bytes each, zone bits
constexpr std::size_t kZonePartitionB = 264;

// Sets the cycle's running flag for the scope, so that a nested tick cannot start another.
class CycleGuard {
 public:
  // Build the guard only after testing the flag: its destructor clears the flag unconditionally,
  // so a nested guard would release the outer cycle's.
  explicit CycleGuard(bool& running) : running_(running) { running_ = true; }
  ~CycleGuard() { running_ = false; }
  CycleGuard(const CycleGuard&) = delete;
  CycleGuard& operator=(const CycleGuard&) = delete;

 private:
  bool& running_;
};

}  // namespace

LocalDateTime SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  LocalDateTime result;
  // std::tm counts years from 1900 and months from 0, hence the two corrections.
  result.date = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  result.time = {local.tm_hour, local.tm_min, local.tm_sec};
  return result;
}

// An empty std::function throws when called, so it is replaced by the system clock here.
OnlineMonitor::OnlineMonitor(LocalClock localClock) : localClock_(std::move(localClock)) {
  if (!localClock_) {
    localClock_ = SystemLocalTime;
  }
}

std::optional<std::span<const std::uint8_t>> OnlineMonitor::Send(
    PollLink& host, std::span<const std::uint8_t> request) {
  // Every request restarts the poll count before its exchange begins. An empty result means that
  // there is no reply to decode.
  host.ResetPollTicks();
  return host.Exchange(request);
}

bool OnlineMonitor::RunPollCycle(PollLink& host) {
  if (cycleRunning_) {
    return false;
  }
  CycleGuard guard(cycleRunning_);

  SendQueuedCommands(host);

  // Outputs, on firmware above 1.1 only. The version is the one known now: 0x90 in the first
  // cycle of a session, before the first status reply has fixed it.
  if (!host.Connected()) {
    // Still true: the cycle did run, even if the session ended during the queued commands.
    return true;
  }
  host.ResetKeepAliveTicks();
  if (common::firmwareFeatures(host.PanelFirmware()).onlineOutputs) {
    page_.GBStatusPGMVisible = true;
    if (auto reply = Send(host, link::outputRequest(link::output_command::QueryStates))) {
      DecodeOutputReply(*reply, host.PanelModel(), status_, page_);
    }
  } else {
    page_.GBStatusPGMVisible = false;
  }

  if (!host.Connected()) {
    return true;
  }
  host.ResetKeepAliveTicks();
  if (auto reply = Send(host, link::troubleRequest())) {
    DecodeTroubleReply(*reply, status_);
  }

  if (!host.Connected()) {
    return true;
  }
  host.ResetKeepAliveTicks();
  if (auto reply = Send(host, link::statusRequest())) {
    // The first reply sets the panel's identity and refreshes the editors before the same reply is
    // decoded for the page.
    if (host.SessionPhase() == kFirstStatusPhase) {
      FirstStatus(host, *reply);
    }
    DecodeStatusReply(*reply, requests_, decimalSeparator_, status_, page_);
    host.ResetKeepAliveTicks();
  }
  return true;
}

void OnlineMonitor::SendQueuedCommands(PollLink& host) {
  // A request is taken (its flag cleared) only when it actually goes out; one still queued
  // when the session closes is dropped by the next offline tick.
  if (requests_.BypassRequest && host.Connected()) {
    // Cleared before the exchange, so a click handled while it waits sets the flag anew and goes
    // out in the next cycle.
    requests_.BypassRequest = false;
    Send(host, link::bypassRequest(requests_.BypassSelection));
  }

  if (requests_.ClockRequest && host.Connected()) {
    requests_.ClockRequest = false;
    // The pickers are read now, not at the click, so the command carries the values they hold when
    // it is sent.
    const link::PanelClockSetting clock{page_.DateTimePicker1.year,   page_.DateTimePicker1.month,
                                        page_.DateTimePicker1.day,    page_.DateTimePicker2.hour,
                                        page_.DateTimePicker2.minute, page_.DateTimePicker2.second};
    // The pickers only hold calendar dates; a value the clock command cannot carry is dropped.
    if (auto request = link::clockRequest(clock)) {
      Send(host, *request);
    }
  }

  if (requests_.ArmRequest && host.Connected()) {
    requests_.ArmRequest = false;
    const auto reply = Send(host, link::armRequest(requests_.ArmMode));
    // The reply may be absent or have no bytes, so both are ruled out before its first byte is
    // read.
    if (reply && !reply->empty() && ((*reply)[0] & kOpenZonesBit) != 0) {
      host.ShowNotice("ERRO zonas abertas");
    }
  }

  if (requests_.OutputRequest != 0 && host.Connected()) {
    Send(host, link::outputRequest(requests_.OutputRequest));
    requests_.OutputRequest = 0;
  }

  if (requests_.ClearTriggersRequest && host.Connected()) {
    requests_.ClearTriggersRequest = false;
    Send(host, link::clearTriggersRequest());
    // The button comes back whether or not the panel replied.
    page_.BtnLimparDisparos.enabled = true;
  }
}

void OnlineMonitor::FirstStatus(PollLink& host, std::span<const std::uint8_t> data) {
  // Byte 0 is the model and byte 1 the firmware; a byte missing from a short reply counts as 0.
  const std::uint8_t model = data.size() > 0 ? data[0] : 0;
  const std::uint8_t firmware = data.size() > 1 ? data[1] : 0;
  // The identity must be set first, because refreshing the editors follows the panel's model.
  host.SetPanelIdentity(model, firmware);
  host.RefreshEditorsFromImage();
  host.ShowTransferCommands();
  host.SetSessionPhase(kMonitoringPhase);
}

void OnlineMonitor::RefreshOnlinePage(const RefreshContext& context) {
  if (!context.connected) {
    DropQueuedRequests();
    return;
  }
  if (!context.pageShown) {
    return;
  }
  // The count goes from 0 to 10 over ten shown ticks; the tenth both blinks and does the slower
  // work, then starts again at 0. While the page is not shown the count stands still.
  if (displayTicks_ < kDisplayTicksPerRefresh) {
    ++page_.BlinkCounter;
    // The low bit alternates the phase: counter 5 gives true, 6 gives false.
    page_.BlinkPhase = (page_.BlinkCounter & 1U) != 0;
    if (ZoneGridBlinks(status_, page_.RGShowZoneMode)) {
      page_.ZoneGridDirty = true;
    }
    ++displayTicks_;
  }
  if (displayTicks_ >= kDisplayTicksPerRefresh) {
    OnceASecond(context);
    displayTicks_ = 0;
  }
}

void OnlineMonitor::OnceASecond(const RefreshContext& context) {
  // Clock pickers follow the computer's clock unless the user sets them.
  if (page_.CheckBox2) {
    // Date and time come from one reading, so they cannot disagree around midnight.
    const LocalDateTime now = localClock_();
    page_.DateTimePicker1 = now.date;
    page_.DateTimePicker2 = now.time;
    page_.DateTimePickersEnabled = false;
  } else {
    page_.DateTimePickersEnabled = true;
  }

  // The latest trouble bytes are expanded before the step that updates the displayed list.
  ticker_.ExpandTroubleFlags(status_.TroubleBytes);
  ticker_.Step(page_.SGShowTrouble, context.panelModel);

  const bool hasPGM2 = context.panelModel != kModel508RF;
  page_.BtnPGM2.visible = hasPGM2;
  page_.JvLEDPGM2.visible = hasPGM2;
  page_.LbPGM2Visible = hasPGM2;

  UpdateArmSelector(copies_, page_);
}

void OnlineMonitor::DropQueuedRequests() {
  if (requests_.ArmRequest) {
    // Clearing this flag also ends the wait loop in BtnAtvDtvClick.
    requests_.ArmRequest = false;
    page_.BtnAtvDtv.enabled = true;
  }
  if (requests_.ClockRequest) {
    requests_.ClockRequest = false;
    page_.Button4.enabled = true;
  }
  if (requests_.ClearTriggersRequest) {
    requests_.ClearTriggersRequest = false;
    page_.BtnLimparDisparos.enabled = true;
  }
  requests_.BypassRequest = false;
  requests_.OutputRequest = 0;
}

ZoneCell OnlineMonitor::DrawZoneCell(int column, int row, std::uint8_t panelModel) const {
  // The namespace qualifier is needed: inside the class the plain name would find this member
  // instead of the free function.
  return online::DrawZoneCell(column, row, status_, page_.RGShowZoneMode, page_.BlinkPhase,
                              panelModel);
}

std::string OnlineMonitor::ZoneCellName(int column, int row) const {
  if (column < 0 || column >= kZoneGridColumns || row < 0) {
    return {};
  }
  return ZoneSpokenName(kZoneGridColumns * row + column, status_, requests_.BypassSelection);
}

void OnlineMonitor::BtnAtvDtvClick(PollLink& host) {
  // The wait loop below services events, so a second click can arrive while the first is still in
  // it.
  if (armWaiting_) {
    return;  // already waiting for the cycle to take the previous click
  }
  host.ActivateOnlinePage();
  page_.BtnAtvDtv.enabled = false;
  // The mode is fixed at the click; changing the selector while the request waits does not alter
  // it.
  requests_.ArmMode = ArmModeForSelection(copies_, page_);
  requests_.ArmRequest = true;
  armWaiting_ = true;
  // A click handled inside one of the waits of a running cycle returns at once: that cycle is
  // suspended beneath this handler and would never take the request while it waits; the next
  // cycle sends it.
  while (requests_.ArmRequest && host.RequestsCanBeTaken() && !cycleRunning_) {
    // Servicing events lets the timer tick run the poll cycle that takes the request and so ends
    // this loop.
    host.WaitForEvents();
  }
  armWaiting_ = false;
  requests_.BypassSelection = {};
}

void OnlineMonitor::DrawGrid1SelectCell(int column, int row) {
  if (column < 0 || column >= kZoneGridColumns || row < 0 || row >= kZoneGridRows) {
    return;
  }
  const int zone = kZoneGridColumns * row + column;
  if (zone < kZoneCount) {
    // Each zone is one bit: zone index 19 is byte 2, mask 0x08. The exclusive or makes a second
    // click undo the first.
    requests_.BypassSelection[static_cast<std::size_t>(zone / 8)] ^=
        static_cast<std::uint8_t>(1U << (zone % 8));
  }
  // The command carries the whole selection, not just the zone that changed.
  requests_.BypassRequest = true;
}

void OnlineMonitor::Button5Click() {
  requests_.BypassSelection = {};
  requests_.BypassRequest = true;
}

// OutputRequest holds a single code, with 0 for none, so all three buttons are disabled to keep a
// second click from replacing the first.
void OnlineMonitor::OutputClick(std::uint8_t request) {
  page_.BtnSirene.enabled = false;
  page_.BtnPGM1.enabled = false;
  page_.BtnPGM2.enabled = false;
  requests_.OutputRequest = request;
}

void OnlineMonitor::BtnSireneClick() {
  OutputClick(link::output_command::Siren);
}
void OnlineMonitor::BtnPGM1Click() {
  OutputClick(link::output_command::Pgm1);
}
void OnlineMonitor::BtnPGM2Click() {
  OutputClick(link::output_command::Pgm2);
}

void OnlineMonitor::BtnLimparDisparosClick() {
  requests_.ClearTriggersRequest = true;
  // SendQueuedCommands enables the button after the exchange, and DropQueuedRequests does so if
  // the session ends first.
  page_.BtnLimparDisparos.enabled = false;
}

void OnlineMonitor::Button4Click(PollLink& host) {
  host.ActivateOnlinePage();
  // Unlike the arm click, this one returns without waiting for the cycle.
  requests_.ClockRequest = true;
  page_.Button4.enabled = false;
}

// The selector works from these copies, so later changes to the image do not reach it until this
// is called again. The zone sets occupy bytes 256-263 for partition A and 264-271 for B.
void OnlineMonitor::TakeConfigurationCopies(const image::ConfigImage& image) {
  copies_.PartitionedCopy = (image[kPartitionedByte] & 1U) != 0;
  for (std::size_t i = 0; i < copies_.ZonePartitionACopy.size(); ++i) {
    copies_.ZonePartitionACopy[i] = image[kZonePartitionA + i];
    copies_.ZonePartitionBCopy[i] = image[kZonePartitionB + i];
  }
}

}  // namespace zelvox::online
