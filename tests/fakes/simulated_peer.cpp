/*
 * Ties a transport's callbacks to the core at the far end and carries the core's output back.
 * Opening picks the panel or the receiver by port, with the modem as the fallback. A step that
 * queues itself again on the pump then brings the cores up to the clock and collects their output
 * while the connection lasts.
 */
#include "fakes/simulated_peer.h"

namespace zelvox::fakes {

SimulatedPeer::SimulatedPeer(SimulatedPump& pump, FakeTransport& transport)
    : pump_(pump), transport_(transport) {
  transport_.onOpen = [this](const link::Endpoint& where) { opened(where); };
  transport_.onClose = [this] { closed(); };
  transport_.onWrite = [this](std::span<const std::uint8_t> b) { feed(b); };
  coreTimeMs_ = pump_.nowMs();
}

void SimulatedPeer::direct(sim::PanelCore& panel, std::optional<std::uint16_t> port) {
  panel_ = &panel;
  panelPort_ = port;
}
void SimulatedPeer::receiver(sim::ReceiverCore& receiver, std::optional<std::uint16_t> port) {
  receiverCore_ = &receiver;
  receiverPort_ = port;
}
void SimulatedPeer::modem(sim::ModemCore& modem) {
  modem_ = &modem;
}

// With coreTimeMs_ at 100 and the pump at 105, the cores get 5 ms; a second call at 105 gives them
// nothing. Stream and session advance here even when advanceCores is set.
void SimulatedPeer::catchUp() {
  const std::int64_t now = pump_.nowMs();
  if (now <= coreTimeMs_) {
    return;
  }
  const auto ms = static_cast<std::uint64_t>(now - coreTimeMs_);
  coreTimeMs_ = now;
  if (advanceCores) {
    advanceCores(now);
  } else {
    // The receiver's panels keep their own time through their sessions.
    if (panel_) {
      panel_->advance(ms);
    }
    if (modem_) {
      modem_->advance(ms);
    }
  }
  if (stream_) {
    stream_->advance(ms);
  }
  if (session_) {
    session_->advance(ms);
  }
}

void SimulatedPeer::opened(const link::Endpoint& where) {
  ++generation_;
  // Done before the stream or session exists, or the new connection would be charged with time
  // from before it opened.
  catchUp();
  // The panel is asked first, so a panel set without a port hides the receiver.
  auto listens = [&where](const auto* core, const std::optional<std::uint16_t>& port) {
    return core && (!port || *port == where.port);
  };
  if (listens(panel_, panelPort_)) {
    stream_ = std::make_unique<sim::FrameStream>(*panel_);
  } else if (listens(receiverCore_, receiverPort_)) {
    session_ = std::make_unique<sim::ReceiverSession>(*receiverCore_);
  } else if (modem_) {
    modem_->lineOpened();
  }
  // A step left over from an earlier connection holds an older number and does nothing, so a
  // reopening never leaves two chains of steps running.
  const auto gen = generation_;
  pump_.after(stepMs, [this, gen] {
    if (gen == generation_) {
      step();
    }
  });
}

void SimulatedPeer::closed() {
  ++generation_;
  catchUp();
  stream_.reset();
  session_.reset();
  if (modem_) {
    modem_->lineClosed();
  }
}

void SimulatedPeer::feed(std::span<const std::uint8_t> bytes) {
  catchUp();
  if (stream_) {
    stream_->feed(bytes.data(), bytes.size());
  } else if (session_) {
    session_->feed(bytes.data(), bytes.size());
  } else if (modem_) {
    modem_->feed(bytes.data(), bytes.size());
  }
  collect();
}

void SimulatedPeer::collect() {
  std::vector<std::vector<std::uint8_t>> out;
  bool close = false;
  if (stream_) {
    out = stream_->takeOutput();
    close = stream_->closeRequested();
  } else if (session_) {
    out = session_->takeOutput();
    close = session_->closeRequested();
  } else if (modem_) {
    auto bytes = modem_->takeOutput();
    if (!bytes.empty()) {
      out.push_back(std::move(bytes));
    }
  }
  for (auto& chunk : out) {
    bytesFromPeer += chunk.size();
    transport_.reply(std::move(chunk), 0);
  }
  // Comes after the replies are handed over, so the core's last output goes ahead of the close.
  if (close) {
    ++generation_;
    stream_.reset();
    session_.reset();
    transport_.peerClose();
  }
}

void SimulatedPeer::step() {
  if (!transport_.isOpen()) {
    return;
  }
  catchUp();
  collect();
  const auto gen = generation_;
  pump_.after(stepMs, [this, gen] {
    if (gen == generation_) {
      step();
    }
  });
}

}  // namespace zelvox::fakes
