#pragma once

#include <QLoggingCategory>

#include "link/engine/link_trace.h"

namespace zelvox::link {

// The field trace: "zelvox.link" (info) for link events and
// "zelvox.link.frames" (debug) for a hex dump of every frame in and out. Both
// are off by default; an installer turns them on with
//   QT_LOGGING_RULES="zelvox.link*=true"
// Secrets in a frame (the login's password, users' codes, their checksums) show as "**".
Q_DECLARE_LOGGING_CATEGORY(lcLink)
Q_DECLARE_LOGGING_CATEGORY(lcLinkFrames)

class QtLinkTrace final : public LinkTrace {
 public:
  bool eventsEnabled() const override;
  bool framesEnabled() const override;
  void event(const std::string& text) override;
  void frame(bool outgoing, std::span<const std::uint8_t> bytes,
             const std::vector<bool>& hidden) override;
};

}  // namespace zelvox::link
