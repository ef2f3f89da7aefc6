#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zelvox::link {

// Where the link writes its field trace: link events (connect, login answer,
// retries, time-outs) and a dump of every frame sent and received. The link
// masks the password bytes of the login request before they get here.
class LinkTrace {
 public:
  virtual ~LinkTrace() = default;
  virtual bool eventsEnabled() const = 0;
  virtual bool framesEnabled() const = 0;
  virtual void event(const std::string& text) = 0;
  virtual void frame(bool outgoing, std::span<const std::uint8_t> bytes) = 0;
};

// A trace that records nothing.
class NoTrace final : public LinkTrace {
 public:
  bool eventsEnabled() const override { return false; }
  bool framesEnabled() const override { return false; }
  void event(const std::string&) override {}
  void frame(bool, std::span<const std::uint8_t>) override {}
};

}  // namespace zelvox::link
