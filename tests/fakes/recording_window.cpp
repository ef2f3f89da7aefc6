/*
 * Takes the place of the program's window and hooks: it records what it is told and answers
 * questions from values set by the test. Most window calls add a line to the shared calls list, so
 * a test can check their order across kinds, while separate fields keep the data itself. Optional
 * callbacks let a test act in the middle of a call.
 */
#include "fakes/recording_window.h"

#include <cstdio>

namespace zelvox::fakes {

namespace {
const char* captionText(link::CallPanelCaption c) {
  switch (c) {
    case link::CallPanelCaption::Connect:
      return "Conectar ao painel...";
    case link::CallPanelCaption::Cancel:
      return "Cancelar";
    case link::CallPanelCaption::Disconnect:
      return "Desconectar";
  }
  // Reached only by a value outside the three captions.
  return "?";
}
}  // namespace

void RecordingWindow::callPanelChanged(const link::CallPanelState& state) {
  callPanel = state;
  // The callback runs before the line is logged, so whatever it triggers appears earlier in calls;
  // showNotice() logs first.
  if (onCallPanel) {
    onCallPanel(state);
  }
  calls.push_back(std::string("callpanel: ") + captionText(state.caption) + " " +
                  std::to_string(state.icon) + (state.enabled ? " enabled" : " disabled"));
}

void RecordingWindow::controlChanged(link::Control control, const link::ControlState& state) {
  // Keeps only the latest state of each control; the history is in calls.
  controls[static_cast<std::size_t>(control)] = state;
  calls.push_back("control " + std::to_string(static_cast<int>(control)) +
                  (state.visible ? " visible" : " hidden") +
                  (state.enabled ? " enabled" : " disabled"));
}

void RecordingWindow::sessionChanged(const common::PanelSession& session) {
  sessions.push_back(session);
  // With two-digit values the longest text has 28 characters, and snprintf would cut a longer one
  // instead of overrunning.
  char text[48];
  std::snprintf(text, sizeof text, "session: %s 0x%02X 0x%02X",
                session.Connected ? "connected" : "offline", session.PanelModel,
                session.PanelFirmware);
  calls.emplace_back(text);
}

void RecordingWindow::statusText(link::StatusPanel panel, const std::string& text) {
  statusTexts[static_cast<int>(panel)] = text;
  calls.push_back("status " + std::to_string(static_cast<int>(panel)) + ": " + text);
}

std::string RecordingWindow::status(link::StatusPanel p) const {
  // Uses find() because operator[] would insert an entry and cannot be called on a const map. A
  // panel never set reads as empty.
  const auto it = statusTexts.find(static_cast<int>(p));
  return it == statusTexts.end() ? std::string() : it->second;
}

// Only the latest progress is kept, and nothing is added to calls.
void RecordingWindow::repaintStatusBar(std::int32_t bytes, std::int32_t total) {
  progressBytes = bytes;
  progressTotal = total;
}

void RecordingWindow::showNotice(const std::string& text) {
  notices.push_back(text);
  calls.push_back("notice: " + text);
  if (onNotice) {
    onNotice(text);
  }
}

void RecordingWindow::showPortError(const std::string& text) {
  portErrors.push_back(text);
  calls.push_back("port error: " + text);
}

void RecordingWindow::showFirstPage() {
  ++firstPageShown;
  onlinePage = false;
}

std::optional<link::ConnectRequest> RecordingWindow::askConnect(
    const link::ConnectDialogSetup& setup) {
  dialogs.push_back(setup);
  calls.push_back("dialog");
  // Runs before the queue is checked, so the callback can still supply the answer. With no answer
  // queued the dialog returns nothing.
  if (onDialog) {
    onDialog(setup);
  }
  if (connectAnswers.empty()) {
    return std::nullopt;
  }
  auto answer = connectAnswers.front();
  connectAnswers.pop_front();
  return answer;
}

bool RecordingWindow::askDisconnect() {
  ++disconnectQuestions;
  calls.push_back("disconnect question");
  return disconnectAnswer;
}

std::optional<std::string> RecordingHooks::UpdateEEPROM() {
  ++updateEEPROM;
  // The callback may set updateError, since it is read only afterwards.
  if (onUpdateEEPROM) {
    onUpdateEEPROM();
  }
  return updateError;
}

void RecordingHooks::eventsDownloaded(std::span<const std::uint8_t> ring,
                                      std::uint8_t nextSlotByte) {
  // The span does not own its bytes, so they are copied. Entry i here and in nextSlotBytes belong
  // to the same download.
  eventRings.emplace_back(ring.begin(), ring.end());
  nextSlotBytes.push_back(nextSlotByte);
}

std::optional<std::string> RecordingHooks::UpdateMessages() {
  ++updateMessages;
  return messagesError;
}

}  // namespace zelvox::fakes
