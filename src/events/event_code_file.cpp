#include "events/event_code_file.h"

#include <algorithm>
#include <vector>

#include "common/file_io.h"
#include "events/event_code_table.h"

namespace zelvox::events {

static_assert(kEventCodeOffset + CefStaging::kImagePart <= image::ConfigImage::kSize);

FileResult loadCef(const std::filesystem::path& path, image::ConfigImage& image,
                   CefStaging& staging) {
  std::vector<std::uint8_t> data;
  if (const std::error_code ec = common::readWholeFile(path, data, CefStaging::kSize)) {
    return detail::openFailed(path, ec);
  }
  if (data.size() < CefStaging::kSize) {
    return detail::tooShort(path, "de códigos de eventos", data.size(), CefStaging::kSize);
  }
  std::copy(data.begin(), data.end(), staging.bytes.begin());
  std::copy_n(staging.bytes.begin(), CefStaging::kImagePart,
              image.bytes.begin() + kEventCodeOffset);
  return {};
}

std::array<std::uint8_t, CefStaging::kSize> cefBytes(const image::ConfigImage& image,
                                                     const CefStaging& staging) {
  std::array<std::uint8_t, CefStaging::kSize> bytes = staging.bytes;
  std::copy_n(image.bytes.begin() + kEventCodeOffset, CefStaging::kImagePart, bytes.begin());
  return bytes;
}

FileResult saveCef(const std::filesystem::path& path, const image::ConfigImage& image,
                   CefStaging& staging) {
  staging.bytes = cefBytes(image, staging);
  if (const std::error_code ec = common::writeFileAtomically(path, staging.bytes)) {
    return detail::writeFailed(path, ec);
  }
  return {};
}

}  // namespace zelvox::events
