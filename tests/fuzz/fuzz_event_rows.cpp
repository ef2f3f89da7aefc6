// Any event log bytes (a download or an .EVM file) under any firmware byte: every row
// decodes without reading past the ring or the description table.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "events/event_buffer.h"
#include "events/event_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelvox::events;
  if (size < 1)
    return 0;
  EventBuffer buffer;
  std::copy_n(data + 1, std::min(size - 1, buffer.bytes.size()), buffer.bytes.begin());
  const auto rows = ShowEvents(buffer, data[0]);
  std::size_t total = 0;
  for (const auto& row : rows)
    total += row.cells.size();
  (void)total;
  return 0;
}
