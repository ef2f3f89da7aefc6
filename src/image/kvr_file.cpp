/*
 * Moves a configuration image between memory and disk as one fixed-length record, the image bytes
 * first and the model byte last. Loading reads into a local buffer and checks its length before
 * touching the caller's image; saving builds the whole record before the write begins. Failures
 * come back as a KvrResult carrying text ready to show.
 */
#include "image/kvr_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/file_io.h"
#include "common/file_messages.h"

namespace zelvox::image {
namespace {

KvrResult failure(KvrError error, std::string message) {
  KvrResult r;
  r.error = error;
  r.message = std::move(message);
  return r;
}

}  // namespace

KvrResult loadKvr(const std::filesystem::path& path, ConfigImage& image) {
  std::vector<std::uint8_t> data;
  if (const std::error_code ec = common::readWholeFile(path, data, kKvrFileSize))
    return failure(KvrError::CannotOpen, common::openFailedText(path, ec));
  if (data.size() < kKvrFileSize) {
    return failure(KvrError::TooShort,
                   common::tooShortText(path, "de configuração", data.size(), kKvrFileSize));
  }
  // The failure returns all lie above, so image changes only once data is known to hold every byte
  // copied here.
  std::copy_n(data.begin(), ConfigImage::kSize, image.bytes.begin());
  image.model = data[ConfigImage::kSize];
  return {};
}

std::array<std::uint8_t, kKvrFileSize> kvrBytes(const ConfigImage& image) {
  std::array<std::uint8_t, kKvrFileSize> data{};
  std::copy(image.bytes.begin(), image.bytes.end(), data.begin());
  // kKvrFileSize is kSize + 1, so this is the last slot.
  data[ConfigImage::kSize] = image.model;
  return data;
}

KvrResult saveKvr(const std::filesystem::path& path, const ConfigImage& image) {
  const std::array<std::uint8_t, kKvrFileSize> data = kvrBytes(image);
  // The file holds every user's access code: a new one is readable by its owner only.
  if (const std::error_code ec =
          common::writeFileAtomically(path, data, common::NewFileAccess::OwnerOnly))
    return failure(KvrError::CannotWrite, common::writeFailedText(path, ec));
  return {};
}

}  // namespace zelvox::image
