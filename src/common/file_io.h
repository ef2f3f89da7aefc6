#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

namespace zelvox::common {

// Faults of the file helpers that have no system error of their own.
enum class FileFault {
  NotRegularFile = 1,  // a FIFO, a device, a socket: not a file the program reads or replaces
  ReadOnlyFile,        // the file has no write permission: it is kept, not replaced
};
const std::error_category& fileFaultCategory();
std::error_code make_error_code(FileFault fault);

// Who may read a file the program creates (a file that exists keeps its permissions).
enum class NewFileAccess {
  Umask,      // 0666 less the user's umask
  OwnerOnly,  // 0600: the file holds secrets (the users' access codes)
};

// Reads a whole file, at most maxBytes of it (a larger file is read up to that
// length). Only a regular file is read: a folder gives is_a_directory and a FIFO or a
// device NotRegularFile at once, without waiting for a writer. Returns an empty error
// code on success.
std::error_code readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                              std::size_t maxBytes);

// Replaces the file with the bytes so that it is either the old file or the whole new one:
// the bytes go to an unnamed file in the same folder (a named one, ".<name>.zelvox-<pid>-*",
// where the file system has no unnamed files), which is flushed to disk and renamed over the
// target. A symbolic link is followed: its target is replaced, the link stays. A target that
// is not a regular file, or has no write permission, is refused and left as it is. Temporary
// files that a killed save left beside the target are removed.
std::error_code writeFileAtomically(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes,
                                    NewFileAccess access = NewFileAccess::Umask);

// Whether writeFileAtomically could write `bytes` bytes to the path now: the same checks of
// the target, and room for a file of that size in its folder (tried, then given back). For a
// long transfer, before it starts, so that its result has a place to go.
std::error_code checkWritable(const std::filesystem::path& path, std::size_t bytes);

// Writes the bytes as a new file, whole or not at all: to a temporary file in the same
// folder, flushed to disk, then given the name only if no file has it (file_exists
// otherwise, and nothing is changed).
std::error_code writeNewFileAtomically(const std::filesystem::path& path,
                                       std::span<const std::uint8_t> bytes,
                                       NewFileAccess access = NewFileAccess::Umask);

// Creates the folder, and each missing folder above it, readable by its owner only (0700,
// whatever the umask). A folder that exists is left as it is.
std::error_code makePrivateFolder(const std::filesystem::path& path);

}  // namespace zelvox::common

template <>
struct std::is_error_code_enum<zelvox::common::FileFault> : std::true_type {};
