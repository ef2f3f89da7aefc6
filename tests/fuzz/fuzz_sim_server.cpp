// The simulator's server side under any byte stream from a program: the direct route's frame
// stream, a receiver program session (control frames, then relayed data frames) and the modem
// (AT commands, then framed packets). The input is cut into pieces with time passing between
// them; whatever comes out is taken, as the server would send it.
#include <cstddef>
#include <cstdint>

#include "panel-sim/frame_stream.h"
#include "panel-sim/modem_core.h"
#include "panel-sim/panel_core.h"
#include "panel-sim/receiver_core.h"

namespace {

// Feeds data in pieces: each piece is preceded by a byte giving its length (1-64) and the
// time (in 25 ms steps) that passes after it.
template <typename Core, typename Take>
void play(Core& core, const std::uint8_t* data, std::size_t size, Take take) {
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t control = data[at++];
    const std::size_t piece = std::min<std::size_t>((control & 0x3F) + 1, size - at);
    core.feed(data + at, piece);
    at += piece;
    core.advance(static_cast<std::uint64_t>(control >> 6) * 25 + 5);
    take();
  }
  core.advance(60000);
  take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelvox::sim;
  if (size < 1)
    return 0;
  PanelCore panel;
  switch (data[0] % 3) {
    case 0: {
      FrameStream stream(panel);
      play(stream, data + 1, size - 1, [&] { (void)stream.takeOutput(); });
      break;
    }
    case 1: {
      ReceiverCore receiver;
      receiver.addAccount({"1B2C", 'E', true, false, &panel});
      receiver.addAccount({"0000", 'G', true, (data[0] & 0x80) != 0, &panel});
      ReceiverSession session(receiver);
      play(session, data + 1, size - 1, [&] { (void)session.takeOutput(); });
      break;
    }
    default: {
      ModemCore modem(panel, {});
      modem.lineOpened();
      play(modem, data + 1, size - 1, [&] { (void)modem.takeOutput(); });
      break;
    }
  }
  return 0;
}
