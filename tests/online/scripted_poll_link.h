#pragma once

// A scripted stand-in for the link engine as the online monitor sees it.
//
// Usage: set `connected`, `phase`, `model` and `firmware`; put the reply data of each command
// code in `replies` (a code without an entry gets no reply, like a panel that stays silent);
// run OnlineMonitor::RunPollCycle(link). Afterwards `requests` holds every request sent
// (length, command, data) in order, `calls` a log of the session-side calls in order
// ("poll0" and "keepalive0" for the counter resets, "send:17", "identity", "editors",
// "transfer", "phase:13", "notice:..."), and `notices` the notice texts.
// `onExchange` runs inside each exchange's wait, as a nested tick or a click would;
// `onWait` runs for each pass of WaitForEvents (the arm button's wait).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "online/poll_link.h"

namespace zelvox::online::test_support {

class ScriptedPollLink : public PollLink {
 public:
  using Bytes = std::vector<std::uint8_t>;

  bool connected = true;
  std::uint8_t phase = 13;
  std::uint8_t model = 0x18;
  std::uint8_t firmware = 0x13;
  bool transferRunning = false;

  std::map<std::uint8_t, Bytes> replies;
  std::vector<Bytes> requests;
  std::vector<std::string> calls;
  std::vector<std::string> notices;
  std::function<void(const Bytes& request)> onExchange;
  std::function<void()> onWait;
  int waits = 0;
  int maxWaits = 1000;  // a wait that never ends fails the test instead of hanging it

  // Reply data of a full 25-byte status reply with the given model and firmware.
  static Bytes StatusData(std::uint8_t model, std::uint8_t firmware) {
    Bytes data(25, 0);
    data[0] = model;
    data[1] = firmware;
    return data;
  }

  // Replies to every poll with quiet values.
  void AnswerPolls() {
    replies[0x17] = StatusData(model, firmware);
    replies[0x14] = Bytes(15, 0);
    replies[0x19] = Bytes{0};
  }

  // Command codes of the requests sent, in order.
  std::vector<std::uint8_t> Codes() const {
    std::vector<std::uint8_t> codes;
    for (const Bytes& request : requests) {
      codes.push_back(request.size() > 1 ? request[1] : 0);
    }
    return codes;
  }

  bool Connected() const override { return connected; }
  std::uint8_t SessionPhase() const override { return phase; }
  void SetSessionPhase(std::uint8_t value) override {
    phase = value;
    calls.push_back("phase:" + std::to_string(value));
  }
  std::uint8_t PanelModel() const override { return model; }
  std::uint8_t PanelFirmware() const override { return firmware; }
  void SetPanelIdentity(std::uint8_t newModel, std::uint8_t newFirmware) override {
    model = newModel;
    firmware = newFirmware;
    calls.push_back("identity");
  }
  void ResetPollTicks() override { calls.push_back("poll0"); }
  void ResetKeepAliveTicks() override { calls.push_back("keepalive0"); }

  std::optional<std::span<const std::uint8_t>> Exchange(
      std::span<const std::uint8_t> request) override {
    requests.emplace_back(request.begin(), request.end());
    const std::uint8_t code = request.size() > 1 ? request[1] : 0;
    calls.push_back("send:" + Hex(code));
    if (onExchange) {
      onExchange(requests.back());
    }
    const auto found = replies.find(code);
    if (found == replies.end()) {
      return std::nullopt;
    }
    last_ = found->second;
    return std::span<const std::uint8_t>(last_);
  }

  void RefreshEditorsFromImage() override { calls.push_back("editors"); }
  void ShowTransferCommands() override { calls.push_back("transfer"); }
  void ShowNotice(const std::string& text) override {
    notices.push_back(text);
    calls.push_back("notice:" + text);
  }
  void ActivateOnlinePage() override { calls.push_back("activate"); }
  bool RequestsCanBeTaken() const override { return connected && !transferRunning; }
  void WaitForEvents() override {
    ++waits;
    if (waits > maxWaits) {
      connected = false;  // give up: the test sees the wait did not end by itself
      return;
    }
    if (onWait) {
      onWait();
    }
  }

  static std::string Hex(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
  }

 private:
  Bytes last_;
};

}  // namespace zelvox::online::test_support
