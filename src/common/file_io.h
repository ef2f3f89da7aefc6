#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

namespace zelvox::common {

// Reads a whole file, at most maxBytes of it (a larger file is read up to that
// length). Returns an empty error code on success.
std::error_code readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                              std::size_t maxBytes);

// Writes the bytes to a temporary file in the same folder, flushes it to disk and
// renames it over the target, so the old file stays intact until the new one is
// complete. An existing file keeps its permissions; a new one gets 0666 less umask.
std::error_code writeFileAtomically(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes);

}  // namespace zelvox::common
