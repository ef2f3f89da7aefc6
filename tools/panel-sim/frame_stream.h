#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/relay_reassembler.h"
#include "output_queue.h"
#include "panel_core.h"
#include "stray_frames.h"

namespace zelvox::sim {

// One TCP connection to a panel on the direct route: relay data frames in, the panel's
// replies out as data frames. Bytes may arrive in any pieces; frames are reassembled.
// Control frames and frames with a bad check byte get no answer.
//
//   FrameStream s(panel);
//   s.feed(bytesFromSocket);
//   s.advance(ms);                      // time passes (delayed, split and stray frames)
//   for (auto& chunk : s.takeOutput()) socket.write(chunk);
//   if (s.closeRequested()) socket.close();
class FrameStream {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // The panel outlives the stream. beginSession() is called on it: a new connection
  // is a new session.
  explicit FrameStream(PanelCore& panel);
  // A stream that goes away with its session open ends it (release()).
  ~FrameStream();
  FrameStream(const FrameStream&) = delete;
  FrameStream& operator=(const FrameStream&) = delete;

  // True while the panel's open session is this stream's: it logged in, and the panel is
  // still logged in. A panel's network module serves one session at a time.
  bool holdsSession() const { return ownsLogin_ && panel_.loggedIn(); }
  // The connection is gone: a session it held ends, so the next connection can log in.
  void release();

  void feed(const std::uint8_t* data, std::size_t size);
  void feed(const Bytes& bytes) { feed(bytes.data(), bytes.size()); }
  // Time passes: delayed and split replies and the stray fault's frames come due.
  void advance(std::uint64_t ms);
  std::vector<Bytes> takeOutput() { return out_.takeDue(nowMs_); }
  const OutputQueue& pending() const { return out_; }
  // Set by the close fault: the connection is to be closed now.
  bool closeRequested() const { return closeRequested_; }
  std::uint64_t nowMs() const { return nowMs_; }

  std::function<void(const std::string&)> log;

 private:
  void handleFrame(const Bytes& frame);

  PanelCore& panel_;
  link::RelayFrameReassembler reassembler_;
  OutputQueue out_;
  StrayFrames stray_;
  Bytes floodFrame_;
  std::uint64_t nowMs_ = 0;
  bool closeRequested_ = false;
  bool ownsLogin_ = false;
};

}  // namespace zelvox::sim
