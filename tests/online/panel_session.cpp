/*
 * Plays the timer and the link between an OnlineMonitor and a simulated panel, counting time in
 * ticks of 100 ms. Tick refreshes the page and starts a poll cycle when one is due; the monitor
 * then calls back into Exchange, which runs further ticks while it waits for the reply. Tick is
 * therefore re-entered during a cycle, and the counters keep moving inside the wait.
 */
#include "online/panel_session.h"

#include <algorithm>

#include "image/codecs.h"
#include "link/checksum.h"
#include "link/panel_commands.h"

namespace zelvox::online::test_support {

PanelSession::PanelSession(OnlineMonitor& monitor, sim::PanelCore::Config config)
    : panel(std::move(config)), monitor_(monitor) {
  // Log in with the panel's factory password 502413, as a digit-pair string.
  panel.beginSession();
  const std::array<std::uint8_t, 3> password = {
      image::EncodeDigitPair(0x50), image::EncodeDigitPair(0x24), image::EncodeDigitPair(0x13)};
  panel.handle(link::withChecksum(link::loginRequest(password)));
}

void PanelSession::Tick() {
  ++ticks;
  panel.advance(100);
  monitor_.RefreshOnlinePage({connected, onlinePageActive && !transferRunning, model});
  // Phase 12 polls even when the page is not active. The comparison is strict, so with a timeout
  // of 40 the tick that finds pollTicks at 41 is the first one due.
  const bool due = connected && (onlinePageActive || phase == 12) && !transferRunning &&
                   pollTicks > replyTimeoutTicks;
  if (due && monitor_.RunPollCycle(*this)) {
    ++cyclesStarted;
  } else {
    ++pollTicks;
  }
  pollTicks = std::min(pollTicks, 1001);
}

void PanelSession::RunTicks(int count) {
  for (int i = 0; i < count; ++i) {
    Tick();
  }
}

int PanelSession::Sent(std::uint8_t code) const {
  return static_cast<int>(std::count_if(requests.begin(), requests.end(), [code](const Bytes& r) {
    return r.size() > 1 && r[1] == code;
  }));
}

std::optional<std::span<const std::uint8_t>> PanelSession::Exchange(
    std::span<const std::uint8_t> request) {
  requests.emplace_back(request.begin(), request.end());
  const auto reply = panel.handle(link::withChecksum(request));
  // Ticks of silence pass, nested inside this wait, until the reply arrives or the wait
  // times out.
  const int silentTicks = reply ? static_cast<int>(reply->delayMs / 100) : replyTimeoutTicks;
  for (int idle = 0; idle < std::min(silentTicks, replyTimeoutTicks); ++idle) {
    Tick();
  }
  // A reply that needs the full timeout counts as lost: with 40 ticks, a delay of 3999 ms
  // truncates to 39 and is accepted, while 4000 ms is not.
  if (!reply || silentTicks >= replyTimeoutTicks) {
    return std::nullopt;
  }
  const Bytes& packet = reply->packet;
  if (!link::packetValid(packet) || request.size() < 2 ||
      packet[1] != link::replyCodeFor(request[1])) {
    return std::nullopt;
  }
  // Drops the two leading and two trailing bytes. The copy is made after the nested ticks, and the
  // returned span is valid only until the next successful Exchange overwrites reply_.
  reply_.assign(packet.begin() + 2, packet.end() - 2);
  return std::span<const std::uint8_t>(reply_);
}

}  // namespace zelvox::online::test_support
