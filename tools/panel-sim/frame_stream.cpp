#include "frame_stream.h"

#include "link/checksum.h"
#include "link/relay_frame.h"
#include "packet_text.h"

namespace zelvox::sim {

FrameStream::FrameStream(PanelCore& panel)
    : panel_(panel),
      // An unsolicited frame of the flood fault: a ping reply nobody asked for.
      floodFrame_(*link::buildDataFrame(link::withChecksum(Bytes{0x01, 0x90}))) {
  panel_.beginSession();
}

FrameStream::~FrameStream() {
  release();
}

void FrameStream::release() {
  if (holdsSession())
    panel_.beginSession();
  ownsLogin_ = false;
}

void FrameStream::advance(std::uint64_t ms) {
  nowMs_ += ms;
  if (closeRequested_)
    return;
  for (auto& due : stray_.take(panel_, nowMs_)) {
    auto frame = link::buildDataFrame(due.packet);
    if (!frame)
      continue;  // a copy of a reply too long for a frame, which never went out either
    if (log)
      log("quadro não pedido por falha programada " + describePacket(due.packet));
    out_.push(due.dueMs, std::move(*frame));
  }
}

void FrameStream::feed(const std::uint8_t* data, std::size_t size) {
  if (closeRequested_)
    return;
  for (const auto& frame : reassembler_.feed(link::ByteView(data, size)))
    handleFrame(frame);
}

void FrameStream::handleFrame(const Bytes& frame) {
  const auto parsed = link::parseRelayFrame(frame);
  if (!parsed || !parsed->checkByteGood || !parsed->isData()) {
    if (log)
      log("quadro ignorado " + describeIgnoredFrame(frame));
    return;
  }
  FaultPlan& faults = panel_.faults();
  faults.countRequest();
  if (faults.closeNext) {
    faults.closeNext = false;
    closeRequested_ = true;
    if (log)
      log("conexão fechada por falha programada");
    return;
  }
  auto reply = panel_.handle(parsed->body);
  ownsLogin_ = panel_.loggedIn();
  if (!reply)
    return;
  auto wrapped = link::buildDataFrame(reply->packet);
  if (!wrapped)
    return;  // a reply too long for a frame (a read of more than 250 bytes)
  out_.pushReply(faults, nowMs_ + reply->delayMs, *wrapped, floodFrame_, reply->copyAfterMs);
}

}  // namespace zelvox::sim
