#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zelvox::link {

// Where the link writes its field trace: link events (connect, login answer,
// retries, time-outs) and a dump of every frame sent and received. A frame that
// carries a secret (the login's password pairs, the data of a write to the users'
// codes, and every checksum computed over them) comes with the positions the dump
// must hide; their bytes are already blanked.
class LinkTrace {
 public:
  virtual ~LinkTrace() = default;
  virtual bool eventsEnabled() const = 0;
  virtual bool framesEnabled() const = 0;
  virtual void event(const std::string& text) = 0;
  // hidden is empty, or as long as bytes with true at each position not to show.
  virtual void frame(bool outgoing, std::span<const std::uint8_t> bytes,
                     const std::vector<bool>& hidden) = 0;
};

// The dump of a frame as the trace shows it: two upper-case hex digits per byte, separated by
// spaces, with "**" at each hidden position.
std::string frameDumpText(std::span<const std::uint8_t> bytes, const std::vector<bool>& hidden);

// A trace that records nothing.
class NoTrace final : public LinkTrace {
 public:
  bool eventsEnabled() const override { return false; }
  bool framesEnabled() const override { return false; }
  void event(const std::string&) override {}
  void frame(bool, std::span<const std::uint8_t>, const std::vector<bool>&) override {}
};

}  // namespace zelvox::link
