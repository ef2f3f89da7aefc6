// Any reply data to the three status queries, under any model: the decoders read only the
// bytes given (the rest count as zero) and fill the status and the page's state.
#include <cstddef>
#include <cstdint>
#include <span>

#include "online/status_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelvox::online;
  if (size < 2)
    return 0;
  static constexpr std::uint8_t kModels[] = {0x08, 0x10, 0x18, 0x1E};
  const std::uint8_t model = (data[1] & 0x80) ? data[1] : kModels[data[1] & 3];
  const std::span<const std::uint8_t> reply(data + 2, size - 2);
  PanelStatus status;
  OnlinePageState page;
  OnlineRequests queued;
  switch (data[0] % 3) {
    case 0:
      DecodeOutputReply(reply, model, status, page);
      break;
    case 1:
      DecodeTroubleReply(reply, status);
      break;
    default:
      DecodeStatusReply(reply, queued, (data[0] & 0x80) ? "," : ".", status, page);
      break;
  }
  return 0;
}
