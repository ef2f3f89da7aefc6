/*
 * Sends link events and frame dumps to two separate Qt logging categories, whose enabled tests let
 * a caller ask before preparing a trace.
 */
#include "link/transport/link_log.h"

#include <QString>

namespace zelvox::link {

Q_LOGGING_CATEGORY(lcLink, "zelvox.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLinkFrames, "zelvox.link.frames", QtWarningMsg)

bool QtLinkTrace::eventsEnabled() const {
  return lcLink().isInfoEnabled();
}
bool QtLinkTrace::framesEnabled() const {
  return lcLinkFrames().isDebugEnabled();
}

void QtLinkTrace::event(const std::string& text) {
  qCInfo(lcLink).noquote() << QString::fromStdString(text);
}

void QtLinkTrace::frame(bool outgoing, std::span<const std::uint8_t> bytes,
                        const std::vector<bool>& hidden) {
  // qCDebug skips the whole streamed expression while its category is off, so frameDumpText is not
  // run then.
  qCDebug(lcLinkFrames).noquote() << (outgoing ? ">>" : "<<")
                                  << QString::fromStdString(frameDumpText(bytes, hidden));
}

}  // namespace zelvox::link
