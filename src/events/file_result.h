#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zelvox::events {

enum class FileError {
  None,
  OpenFailed,   // the file could not be opened or read
  TooShort,     // fewer bytes than the format holds; nothing was changed
  WriteFailed,  // the new file could not be written; the old one is kept
};

// Outcome of loading or saving an .EVM or .CEF file. message is the text for
// the user (UTF-8, naming the file), empty on success.
struct FileResult {
  FileError error = FileError::None;
  std::error_code cause;  // the system error behind OpenFailed / WriteFailed
  std::string message;

  bool ok() const { return error == FileError::None; }
};

}  // namespace zelvox::events

namespace zelvox::events::detail {

// Results with their user texts; kind names the format ("de eventos", ...).
FileResult openFailed(const std::filesystem::path& path, std::error_code cause);
FileResult tooShort(const std::filesystem::path& path, std::string_view kind, std::size_t got,
                    std::size_t needed);
FileResult writeFailed(const std::filesystem::path& path, std::error_code cause);

}  // namespace zelvox::events::detail
