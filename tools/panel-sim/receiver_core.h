#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame_stream.h"
#include "link/relay_reassembler.h"
#include "output_queue.h"
#include "panel_core.h"

namespace zelvox::sim {

// The receiver program: it holds panels by four-character account and medium, and relays
// a program's TCP connection to one of them.
//
// A connection speaks control frames until it is attached: 0xE0 (opening request) is
// answered with 02 E0 01; 0xE3 (medium letter + account) with result 1 when the account is
// connected over that medium, else 0; 0xE4 (same payload) with result 1, attaching the
// connection, when it is connected and accepts attaching. From then on data frames are
// relayed to that account's panel and its replies come back as data frames. Data frames
// before the attach, frames with a bad check byte and unknown control types get no answer.
// When the attached account goes offline, the receiver drops the connection.
// Accounts match case-insensitively ("1b2c" is "1B2C").
struct ReceiverAccount {
  std::string code;            // four characters
  char medium = 'E';           // 'E', 'G' or 'H'
  bool online = true;          // the panel is connected to the receiver right now
  bool refuseAttach = false;   // answer the attach request with 0
  PanelCore* panel = nullptr;  // not owned; outlives the receiver
};

class ReceiverCore {
 public:
  void addAccount(ReceiverAccount account) { accounts_.push_back(std::move(account)); }
  ReceiverAccount* find(const std::string& code);
  std::vector<ReceiverAccount>& accounts() { return accounts_; }
  // A silent receiver answers no control frame (the program's opening request times out).
  bool silent = false;

 private:
  std::vector<ReceiverAccount> accounts_;
};

// One program connection to the receiver.
class ReceiverSession {
 public:
  using Bytes = std::vector<std::uint8_t>;

  explicit ReceiverSession(ReceiverCore& receiver) : receiver_(receiver) {}

  void feed(const std::uint8_t* data, std::size_t size);
  void feed(const Bytes& bytes) { feed(bytes.data(), bytes.size()); }
  void advance(std::uint64_t ms);
  std::vector<Bytes> takeOutput();
  // The panel closed the relay (close fault), or the attached account went offline: the
  // receiver drops the program's connection.
  bool closeRequested() const {
    return (relay_ && relay_->closeRequested()) || (attached_ && !attached_->online);
  }
  const ReceiverAccount* attached() const { return attached_; }
  // The program's connection is gone: the relayed session it held ends.
  void release() {
    if (relay_)
      relay_->release();
  }
  bool hasPendingOutput() const;
  std::uint64_t nowMs() const { return nowMs_; }

  std::function<void(const std::string&)> log;

 private:
  void handleFrame(const Bytes& frame);
  void answer(std::uint8_t type, std::uint8_t result);

  ReceiverCore& receiver_;
  link::RelayFrameReassembler reassembler_;
  OutputQueue out_;
  std::unique_ptr<FrameStream> relay_;
  const ReceiverAccount* attached_ = nullptr;
  std::uint64_t nowMs_ = 0;
};

}  // namespace zelvox::sim
