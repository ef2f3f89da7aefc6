#pragma once

#include <cstddef>

#include "image/config_image.h"

namespace zelvox::image {

// The ranges a configuration transfer moves: the block 0-698 for every model,
// and the network block 1024-1493 for the KVR 518 NE.
struct ImageRange {
  std::size_t address;
  std::size_t length;
};
inline constexpr ImageRange kConfigBlock{0, 699};
inline constexpr ImageRange kNetworkBlock{1024, 470};

// What the panel holds after a configuration upload of `sent` for the model
// `modelIndex`, when it held `panel` before: panel with the transferred ranges
// taken from sent, and sent's ImageModel.
ConfigImage afterConfigUpload(const ConfigImage& panel, const ConfigImage& sent, int modelIndex);

}  // namespace zelvox::image
