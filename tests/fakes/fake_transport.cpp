/*
 * Plays a serial or TCP line on the test's pump, recording opens, writes and closes. Listener
 * callbacks are queued on the pump, while the on... hooks run inside the call itself. Queued
 * callbacks remember generation_, and a close raises it, so what was queued for an ended
 * connection is dropped. Writes and replies share one line clock in microseconds, lineFreeAtUs_.
 */
#include "fakes/fake_transport.h"

#include <algorithm>

namespace zelvox::fakes {

link::OpenResult FakeTransport::open(const link::Endpoint& where) {
  opens.push_back(where);
  if (!openResult.ok) {
    return openResult;
  }
  open_ = true;
  lineFreeAtUs_ = pump_.nowMs() * 1000;
  writtenAtUs_ = lineFreeAtUs_;
  if (kind_ == Kind::Tcp && connectDelayMs) {
    const auto gen = generation_;
    pump_.after(*connectDelayMs, [this, gen] {
      if (gen == generation_ && open_ && listener_) {
        listener_->transportConnected();
      }
    });
  }
  if (onOpen) {
    onOpen(where);
  }
  return openResult;
}

void FakeTransport::close() {
  const bool wasOpen = open_;
  open_ = false;
  ++generation_;
  if (wasOpen) {
    ++closes;
    if (onClose) {
      onClose();
    }
  }
}

void FakeTransport::peerClose() {
  open_ = false;
  // Raised before it is captured: pending deliveries die, but this close notice survives unless
  // close() follows.
  ++generation_;
  const auto gen = generation_;
  pump_.post([this, gen] {
    if (gen == generation_ && listener_) {
      listener_->transportClosed();
    }
  });
}

void FakeTransport::deviceGone(const std::string& reason, std::int64_t delayMs) {
  // No generation is captured here, so the loss hits whatever is open when the delay ends, even
  // after a reopen.
  pump_.after(delayMs, [this, reason] {
    if (!open_) {
      return;
    }
    open_ = false;
    const auto gen = ++generation_;
    pump_.post([this, gen, reason] {
      if (gen == generation_ && listener_) {
        listener_->transportError(reason);
      }
    });
  });
}

void FakeTransport::write(std::span<const std::uint8_t> bytes) {
  if (!open_) {
    return;
  }
  writes.emplace_back(bytes.begin(), bytes.end());
  writeTimes.push_back(pump_.nowMs());
  if (bytesPerSecond > 0) {
    // A write on a busy line queues behind it: at 300 bytes per second, 3 bytes add 10000 µs.
    lineFreeAtUs_ = std::max(lineFreeAtUs_, pump_.nowMs() * 1000) +
                    static_cast<std::int64_t>(bytes.size()) * 1'000'000 / bytesPerSecond;
    writtenAtUs_ = lineFreeAtUs_;
  }
  if (onWrite) {
    const std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    onWrite(copy);
  }
}

std::int64_t FakeTransport::msUntilWritten() const {
  return std::max<std::int64_t>(0, (writtenAtUs_ + 999) / 1000 - pump_.nowMs());
}

void FakeTransport::deliverAt(std::int64_t atMs, std::vector<std::uint8_t> bytes) {
  const auto gen = generation_;
  pump_.at(atMs, [this, gen, data = std::move(bytes)] {
    if (gen == generation_ && open_ && listener_) {
      listener_->transportReceived(data);
    }
  });
}

std::int64_t FakeTransport::reply(std::vector<std::uint8_t> bytes, std::int64_t delayMs) {
  if (bytesPerSecond <= 0) {
    deliverAt(pump_.nowMs() + delayMs, std::move(bytes));
    return pump_.nowMs() + delayMs;
  }
  // The reply starts once the request is through and the peer's delay passed.
  std::int64_t us = std::max(lineFreeAtUs_, pump_.nowMs() * 1000) + delayMs * 1000;
  for (std::uint8_t b : bytes) {
    // Bytes arrive singly, rounded up to whole milliseconds: at 300 per second from time 0, at 4,
    // 7 and 10 ms.
    us += 1'000'000 / bytesPerSecond;
    deliverAt((us + 999) / 1000, {b});
  }
  // writtenAtUs_ stays as it was, so msUntilWritten() does not count replies.
  lineFreeAtUs_ = us;
  return (us + 999) / 1000;
}

void FakeTransport::replyText(const std::string& text, std::int64_t delayMs) {
  reply(std::vector<std::uint8_t>(text.begin(), text.end()), delayMs);
}

void FakeTransport::failLater(const std::string& reason, std::int64_t delayMs) {
  const auto gen = generation_;
  pump_.after(delayMs, [this, gen, reason] {
    // open_ is neither checked nor cleared; only a newer generation cancels the error.
    if (gen == generation_ && listener_) {
      listener_->transportError(reason);
    }
  });
}

}  // namespace zelvox::fakes
