#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "link/engine/link_engine.h"
#include "link/engine/transfer_hooks.h"
#include "online/online_monitor.h"
#include "online/poll_link.h"

namespace zelvox::online {

// Connects the online monitor to the link engine: the engine's timer calls it as its poll
// cycle and page refresh, and the monitor reaches the session, the counters, the
// send-and-wait idiom and the window's controls through it.
//
//   EnginePollLink online(engine, monitor, hooks, [&] { window.showOnlinePage(); });
//   engine.setPollCycle(&online);
//   onlinePage.setPollLink(&online);
//
// `activateOnlinePage` makes the "Online" page the active, focused page (the arm and clock
// buttons do that); the hooks' UpdateEEPROM and ShowEEPROM refresh the editors on the first
// status reply of a session.
class EnginePollLink final : public link::PollCycle, public PollLink {
 public:
  EnginePollLink(link::LinkEngine& engine, OnlineMonitor& monitor, link::TransferHooks& hooks,
                 std::function<void()> activateOnlinePage);

  // link::PollCycle: called by the engine's timer tick.
  bool RunPollCycle() override;
  void refreshOnlinePage() override;

  // PollLink: what the monitor needs from the engine.
  bool Connected() const override;
  std::uint8_t SessionPhase() const override;
  void SetSessionPhase(std::uint8_t phase) override;
  std::uint8_t PanelModel() const override;
  std::uint8_t PanelFirmware() const override;
  void SetPanelIdentity(std::uint8_t model, std::uint8_t firmware) override;
  void ResetPollTicks() override;
  void ResetKeepAliveTicks() override;
  std::optional<std::span<const std::uint8_t>> Exchange(
      std::span<const std::uint8_t> request) override;
  void RefreshEditorsFromImage() override;
  void ShowTransferCommands() override;
  void ShowNotice(const std::string& text) override;
  void ActivateOnlinePage() override;
  bool RequestsCanBeTaken() const override;
  void WaitForEvents() override;

 private:
  bool TransfersIdle() const;

  link::LinkEngine& engine_;
  OnlineMonitor& monitor_;
  link::TransferHooks& hooks_;
  std::function<void()> activateOnlinePage_;
};

}  // namespace zelvox::online
