/*
 * Loads and saves the event buffer as raw bytes, with no conversion. A load reads into a separate
 * vector and copies it only when it is complete, which is what keeps the old events after a
 * failure.
 */
#include "events/event_file.h"

#include <algorithm>
#include <vector>

#include "common/file_io.h"

namespace zelvox::events {

FileResult loadEvm(const std::filesystem::path& path, EventBuffer& buffer) {
  std::vector<std::uint8_t> data;
  if (const std::error_code ec = common::readWholeFile(path, data, EventBuffer::kSize)) {
    return detail::openFailed(path, ec);
  }
  // The read stops at kSize, so data that passes this test fills the buffer exactly.
  if (data.size() < EventBuffer::kSize) {
    return detail::tooShort(path, "de eventos", data.size(), EventBuffer::kSize);
  }
  std::copy(data.begin(), data.end(), buffer.bytes.begin());
  return {};
}

FileResult saveEvm(const std::filesystem::path& path, const EventBuffer& buffer) {
  if (const std::error_code ec = common::writeFileAtomically(path, buffer.bytes)) {
    return detail::writeFailed(path, ec);
  }
  return {};
}

}  // namespace zelvox::events
