/*
 * Builds the failed outcomes of loading and saving, pairing each error kind with its finished user
 * text so a caller can return it unchanged. A short file carries an empty cause, having no system
 * error.
 */
#include "events/file_result.h"

#include "common/file_messages.h"

namespace zelvox::events::detail {

FileResult openFailed(const std::filesystem::path& path, std::error_code cause) {
  return {FileError::OpenFailed, cause, common::openFailedText(path, cause)};
}

FileResult tooShort(const std::filesystem::path& path, std::string_view kind, std::size_t got,
                    std::size_t needed) {
  return {FileError::TooShort, {}, common::tooShortText(path, kind, got, needed)};
}

FileResult writeFailed(const std::filesystem::path& path, std::error_code cause) {
  return {FileError::WriteFailed, cause, common::writeFailedText(path, cause)};
}

}  // namespace zelvox::events::detail
