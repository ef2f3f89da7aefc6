#include "image/kvr_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "common/file_io.h"

namespace zelvox::image {
namespace {

std::string fileName(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  return (name.empty() ? path : name).string();
}

KvrResult failure(KvrError error, const std::filesystem::path& path, std::size_t size = 0) {
  const std::string name = "\"" + fileName(path) + "\"";
  KvrResult r;
  r.error = error;
  switch (error) {
    case KvrError::CannotOpen:
      r.message = "Não foi possível abrir o arquivo " + name + ".";
      break;
    case KvrError::TooShort:
      r.message = "O arquivo " + name + " não é um arquivo de configuração válido: tem " +
                  std::to_string(size) + " bytes, o mínimo é " + std::to_string(kKvrFileSize) +
                  ". A configuração atual não foi alterada.";
      break;
    case KvrError::CannotWrite:
      r.message = "Não foi possível gravar o arquivo " + name + ".";
      break;
    case KvrError::None:
      break;
  }
  return r;
}

}  // namespace

KvrResult loadKvr(const std::filesystem::path& path, ConfigImage& image) {
  std::vector<std::uint8_t> data;
  if (common::readWholeFile(path, data, kKvrFileSize))
    return failure(KvrError::CannotOpen, path);
  if (data.size() < kKvrFileSize)
    return failure(KvrError::TooShort, path, data.size());
  std::copy_n(data.begin(), ConfigImage::kSize, image.bytes.begin());
  image.model = data[ConfigImage::kSize];
  return {};
}

KvrResult saveKvr(const std::filesystem::path& path, const ConfigImage& image) {
  std::array<std::uint8_t, kKvrFileSize> data{};
  std::copy(image.bytes.begin(), image.bytes.end(), data.begin());
  data[ConfigImage::kSize] = image.model;
  if (common::writeFileAtomically(path, data))
    return failure(KvrError::CannotWrite, path);
  return {};
}

}  // namespace zelvox::image
