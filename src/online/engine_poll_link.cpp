#include "online/engine_poll_link.h"

#include <string>
#include <utility>

#include "link/engine/link_texts.h"

namespace zelvox::online {

using link::Control;

EnginePollLink::EnginePollLink(link::LinkEngine& engine, OnlineMonitor& monitor,
                               link::TransferHooks& hooks, std::function<void()> activateOnlinePage)
    : engine_(engine),
      monitor_(monitor),
      hooks_(hooks),
      activateOnlinePage_(std::move(activateOnlinePage)) {}

bool EnginePollLink::RunPollCycle() {
  const bool ran = monitor_.RunPollCycle(*this);
  if (ran) {
    // The output group is the engine's control, which the connect step hides; the cycle
    // decides it from the firmware while a session runs.
    engine_.setVisible(Control::GBStatusPGM, monitor_.page().GBStatusPGMVisible);
  }
  return ran;
}

void EnginePollLink::refreshOnlinePage() {
  const auto& session = engine_.session();
  monitor_.RefreshOnlinePage({session.Connected,
                              engine_.window().onlinePageActive() && TransfersIdle(),
                              session.PanelModel});
}

bool EnginePollLink::TransfersIdle() const {
  // A block transfer disables the three transfer commands while it runs.
  return engine_.control(Control::ConfigDownload).enabled &&
         engine_.control(Control::ConfigUpload).enabled &&
         engine_.control(Control::EventsDownload).enabled;
}

bool EnginePollLink::Connected() const {
  return engine_.session().Connected && !engine_.session().Disconnecting && engine_.linkUp();
}

std::uint8_t EnginePollLink::SessionPhase() const {
  return engine_.counters().SessionPhase;
}

void EnginePollLink::SetSessionPhase(std::uint8_t phase) {
  engine_.counters().SessionPhase = phase;
}

std::uint8_t EnginePollLink::PanelModel() const {
  return engine_.session().PanelModel;
}

std::uint8_t EnginePollLink::PanelFirmware() const {
  return engine_.session().PanelFirmware;
}

void EnginePollLink::SetPanelIdentity(std::uint8_t model, std::uint8_t firmware) {
  engine_.SetPanelIdentity(model, firmware);
}

void EnginePollLink::ResetPollTicks() {
  engine_.counters().PollTicks = 0;
}

void EnginePollLink::ResetKeepAliveTicks() {
  engine_.counters().KeepAliveTicks = 0;
}

std::optional<std::span<const std::uint8_t>> EnginePollLink::Exchange(
    std::span<const std::uint8_t> request) {
  return engine_.Exchange(request);
}

void EnginePollLink::RefreshEditorsFromImage() {
  // The image takes what the editors hold, then the editors are rebuilt for the panel's
  // model. When a field could not be stored, the fields after it never reached the
  // image: rendering the image would throw those edits away, so only the model
  // follows the panel and the user is told which field to correct. The notice waits
  // until the cycle is over, so the session's first cycle completes behind it.
  if (const auto field = hooks_.UpdateEEPROM()) {
    hooks_.followPanelModel();
    engine_.pump().post([&engine = engine_, text = std::string(link::texts::kEditsKept) + *field] {
      engine.showNotice(text);
    });
    return;
  }
  hooks_.ShowEEPROM();
}

void EnginePollLink::ShowTransferCommands() {
  for (Control control :
       {Control::EventsDownload, Control::ConfigDownload, Control::ConfigUpload}) {
    engine_.setVisible(control, true);
  }
  for (Control control :
       {Control::BtnDwnloadMsgs, Control::ActSendMessages, Control::DownCodEve, Control::UpCodEv}) {
    engine_.setEnabled(control, true);
  }
}

void EnginePollLink::ShowNotice(const std::string& text) {
  engine_.showNotice(text);
}

void EnginePollLink::ActivateOnlinePage() {
  if (activateOnlinePage_) {
    activateOnlinePage_();
  }
}

bool EnginePollLink::RequestsCanBeTaken() const {
  return Connected() && TransfersIdle();
}

void EnginePollLink::WaitForEvents() {
  engine_.pump().waitForEvents();
}

}  // namespace zelvox::online
