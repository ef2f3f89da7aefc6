#pragma once

// RecordingWindow: a LinkWindow that records every call and answers the
// dialogs from a script. RecordingHooks: TransferHooks that count the steps.
//
//   RecordingWindow window;
//   window.connectAnswers.push_back(request);    // next askConnect() confirms this
//   window.onNotice = [&](const std::string&) {...};   // runs "inside" the modal box
//   ... run the engine ...
//   EXPECT_EQ(window.notices, (std::vector<std::string>{"Não foi possível ..."}));
//   EXPECT_EQ(window.control(Control::ConfigDownload).enabled, false);
// `calls` holds one line per call in order ("notice: ...", "status 0: Pronto",
// "callpanel: Desconectar 10 enabled", "session: connected 0x18 0x11"), for tests that
// check a sequence.

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/engine/link_window.h"
#include "link/engine/transfer_hooks.h"

namespace zelvox::fakes {

class RecordingWindow final : public link::LinkWindow {
 public:
  void callPanelChanged(const link::CallPanelState& state) override;
  void controlChanged(link::Control control, const link::ControlState& state) override;
  void sessionChanged(const common::PanelSession& session) override;
  void statusText(link::StatusPanel panel, const std::string& text) override;
  void repaintStatusBar(std::int32_t progressBytes, std::int32_t progressTotal) override;
  void showNotice(const std::string& text) override;
  void showPortError(const std::string& text) override;
  void showFirstPage() override;
  bool onlinePageActive() const override { return onlinePage; }
  std::optional<link::ConnectRequest> askConnect(const link::ConnectDialogSetup& setup) override;
  bool askDisconnect() override;

  const link::ControlState& control(link::Control c) const {
    return controls[static_cast<std::size_t>(c)];
  }
  std::string status(link::StatusPanel p) const;

  // Script.
  std::deque<link::ConnectRequest> connectAnswers;  // empty: the dialog is cancelled
  bool disconnectAnswer = true;
  bool onlinePage = false;
  std::function<void(const std::string&)> onNotice;
  std::function<void(const link::CallPanelState&)> onCallPanel;
  std::function<void(const link::ConnectDialogSetup&)> onDialog;  // before the answer

  // Record.
  std::vector<std::string> calls;
  std::vector<std::string> notices;
  std::vector<std::string> portErrors;
  std::vector<link::ConnectDialogSetup> dialogs;
  link::CallPanelState callPanel;
  std::vector<common::PanelSession> sessions;  // every session record told, in order
  // The session as last told (offline before any).
  common::PanelSession session() const { return sessions.empty() ? common::PanelSession{} : sessions.back(); }
  std::array<link::ControlState, static_cast<std::size_t>(link::Control::Count)> controls{};
  std::map<int, std::string> statusTexts;
  int firstPageShown = 0;
  std::int32_t progressBytes = 0;
  std::int32_t progressTotal = 0;
  int disconnectQuestions = 0;
};

class RecordingHooks final : public link::TransferHooks {
 public:
  int modelIndex() override { return model; }
  std::optional<std::string> UpdateEEPROM() override;
  void ShowEEPROM() override { ++showEEPROM; }
  void followPanelModel() override { ++panelModelFollowed; }
  void refreshPartitionCopies() override { ++partitionCopies; }
  void eventsDownloaded(std::span<const std::uint8_t> ring, std::uint8_t nextSlotByte) override;
  void eventCodesDownloaded() override { ++eventCodes; }
  void ShowMessages() override { ++showMessages; }
  std::optional<std::string> UpdateMessages() override;
  void showMacAddress(const std::string& text) override { macShown.push_back(text); }
  bool resumeInterruptedDownload(const std::string& offer, int, int) override {
    resumeOffers.push_back(offer);
    return resumeAnswer;
  }

  int model = 0;                             // the model selector's entry
  std::optional<std::string> updateError;    // UpdateEEPROM() fails with this
  std::optional<std::string> messagesError;  // UpdateMessages() fails with this
  std::function<void()> onUpdateEEPROM;      // e.g. change the image like the editors would

  int updateEEPROM = 0;
  int showEEPROM = 0;
  int panelModelFollowed = 0;
  int partitionCopies = 0;
  int eventCodes = 0;
  int showMessages = 0;
  int updateMessages = 0;
  std::vector<std::vector<std::uint8_t>> eventRings;
  std::vector<std::uint8_t> nextSlotBytes;
  std::vector<std::string> macShown;
  bool resumeAnswer = true;  // what the offer to continue an interrupted download gets
  std::vector<std::string> resumeOffers;
};

}  // namespace zelvox::fakes
