// Any byte stream from the modem line or the socket: the receive state machine and the
// relay reader must stay inside their buffers and keep their counters consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "link/link_state.h"
#include "link/relay_reader.h"
#include "link/serial_receiver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelvox::link;
  if (size == 0)
    return 0;
  const std::uint8_t requestCode = data[0];
  LinkState serial;
  LinkState tcp;
  std::size_t pos = 1;
  while (pos < size) {
    // Split the input into reads of varying length, as a socket would deliver them.
    const std::size_t chunk = 1 + data[pos] % 64;
    const std::size_t end = pos + chunk < size ? pos + chunk : size;
    for (std::size_t i = pos; i < end; ++i)
      receiveSerialByte(serial, data[i], requestCode);
    onSocketRead(tcp, ByteView(data + pos, end - pos), requestCode);
    if (tcp.RelayPending.pendingBytes() > RelayFrameReassembler::kMaxFrameBytes)
      std::abort();
    pos = end;
  }
  return 0;
}
