#pragma once

#include <filesystem>

#include "events/event_buffer.h"
#include "events/file_result.h"

namespace zelvox::events {

// An .EVM file is the EventBuffer byte for byte (2049 bytes, no header).
// Loading reads the first 2049 bytes (a longer file is accepted); a shorter
// file leaves the buffer unchanged.
FileResult loadEvm(const std::filesystem::path& path, EventBuffer& buffer);

// Writes the buffer (NewestSlot included) to a temporary file beside the target
// and renames it over the target, so a failure never loses the old file.
FileResult saveEvm(const std::filesystem::path& path, const EventBuffer& buffer);

}  // namespace zelvox::events
