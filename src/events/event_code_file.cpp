/*
 * Moves the report codes between the image and a .CEF file, with the staging buffer between them.
 * Loading fills the staging buffer, then the image; saving rebuilds the first 192 bytes from the
 * image and keeps the 64 staged bytes after them. Both directions clip the image through the same
 * helper.
 */
#include "events/event_code_file.h"

#include <algorithm>
#include <vector>

#include "common/file_io.h"
#include "events/event_code_table.h"

namespace zelvox::events {

namespace {

// The part of the image that a .CEF file carries: bytes 0x1700-0x17BF, or as much
// of them as the span holds.
template <typename Byte>
std::span<Byte> cefRegion(std::span<Byte> image) {
  // Tested first because the unsigned subtraction below would wrap for a shorter image.
  if (image.size() <= kEventCodeOffset)
    return {};
  return image.subspan(kEventCodeOffset,
                       std::min(CefStaging::kImagePart, image.size() - kEventCodeOffset));
}

}  // namespace

FileResult loadCef(const std::filesystem::path& path, std::span<std::uint8_t> image,
                   CefStaging& staging) {
  std::vector<std::uint8_t> data;
  if (const std::error_code ec = common::readWholeFile(path, data, CefStaging::kSize)) {
    return detail::openFailed(path, ec);
  }
  if (data.size() < CefStaging::kSize) {
    return detail::tooShort(path, "de códigos de eventos", data.size(), CefStaging::kSize);
  }
  std::copy(data.begin(), data.end(), staging.bytes.begin());
  const std::span<std::uint8_t> region = cefRegion(image);
  std::copy_n(staging.bytes.begin(), region.size(), region.begin());
  return {};
}

std::array<std::uint8_t, CefStaging::kSize> cefBytes(std::span<const std::uint8_t> image,
                                                     const CefStaging& staging) {
  std::array<std::uint8_t, CefStaging::kSize> bytes = staging.bytes;
  const std::span<const std::uint8_t> region = cefRegion(image);
  // Cleared first, so that codes a short image lacks are saved as 0 and not as leftovers of the
  // last file opened. An image of 0x1780 bytes gives 128 codes, then 64 zeros.
  std::fill_n(bytes.begin(), CefStaging::kImagePart, std::uint8_t{0});
  std::copy(region.begin(), region.end(), bytes.begin());
  return bytes;
}

FileResult saveCef(const std::filesystem::path& path, std::span<const std::uint8_t> image,
                   CefStaging& staging) {
  // Staged before the write, so the staging buffer holds the image's codes even when the write
  // fails.
  staging.bytes = cefBytes(image, staging);
  if (const std::error_code ec = common::writeFileAtomically(path, staging.bytes)) {
    return detail::writeFailed(path, ec);
  }
  return {};
}

}  // namespace zelvox::events
