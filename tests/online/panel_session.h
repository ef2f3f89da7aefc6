#pragma once

// An in-process panel session on a simulated clock, standing in for the link engine.
//
// Usage:
//   OnlineMonitor monitor(clock);
//   PanelSession session(monitor, {.model = 0x18, .firmware = 0x13});
//   session.panel.setZoneOpen(3, true);      // change the panel's live state
//   session.RunTicks(50);                    // five seconds of 100 ms timer ticks
//   monitor.page()...                        // what the Online page shows now
//
// The session is logged in to a PanelCore when constructed and starts at phase 12 with the
// poll due, as a TCP session does. Each tick refreshes the page and starts a poll cycle when
// one is due (the Online page shown and PollTicks above ReplyTimeoutTicks). Every request
// goes to the panel with its checksum; the reply is checked like the link checks it (length,
// checksum, reply code) and arrives after the panel's reply delay, while the ticks of the
// wait run nested, as they do in the program. A reply that takes ReplyTimeoutTicks ticks or
// more, or none at all, is a missing reply. `requests` records every request in order.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "online/online_monitor.h"
#include "online/poll_link.h"
#include "panel-sim/panel_core.h"

namespace zelvox::online::test_support {

class PanelSession : public PollLink {
 public:
  using Bytes = std::vector<std::uint8_t>;

  PanelSession(OnlineMonitor& monitor, sim::PanelCore::Config config);

  sim::PanelCore panel;
  bool connected = true;
  bool onlinePageActive = true;
  bool transferRunning = false;
  std::uint8_t phase = 12;
  std::uint8_t model = 0;
  std::uint8_t firmware = 0x90;
  int replyTimeoutTicks = 20;
  int pollTicks = 1000;
  int ticks = 0;          // timer ticks so far, nested ones included
  int cyclesStarted = 0;  // poll cycles the ticks started
  std::vector<Bytes> requests;
  std::vector<std::string> notices;

  // One 100 ms timer tick; RunTicks runs several.
  void Tick();
  void RunTicks(int count);
  // How many requests with this command code went out.
  int Sent(std::uint8_t code) const;

  bool Connected() const override { return connected; }
  std::uint8_t SessionPhase() const override { return phase; }
  void SetSessionPhase(std::uint8_t value) override { phase = value; }
  std::uint8_t PanelModel() const override { return model; }
  std::uint8_t PanelFirmware() const override { return firmware; }
  void SetPanelIdentity(std::uint8_t newModel, std::uint8_t newFirmware) override {
    model = newModel;
    firmware = newFirmware;
  }
  void ResetPollTicks() override { pollTicks = 0; }
  void ResetKeepAliveTicks() override {}
  std::optional<std::span<const std::uint8_t>> Exchange(
      std::span<const std::uint8_t> request) override;
  void RefreshEditorsFromImage() override {}
  void ShowTransferCommands() override {}
  void ShowNotice(const std::string& text) override { notices.push_back(text); }
  void ActivateOnlinePage() override { onlinePageActive = true; }
  bool RequestsCanBeTaken() const override { return connected && !transferRunning; }
  void WaitForEvents() override { Tick(); }

 private:
  OnlineMonitor& monitor_;
  Bytes reply_;
};

}  // namespace zelvox::online::test_support
