/*
 * Predicts the panel's memory after an upload by overlaying the transferred ranges on its old
 * contents, so that bytes outside them, such as 699 to 1023, keep the panel's values.
 */
#include "image/config_blocks.h"

#include <algorithm>

#include "image/model_table.h"

namespace zelvox::image {

ConfigImage afterConfigUpload(const ConfigImage& panel, const ConfigImage& sent, int modelIndex) {
  ConfigImage after = panel;
  auto take = [&](const ImageRange& r) {
    std::copy_n(sent.bytes.begin() + static_cast<std::ptrdiff_t>(r.address), r.length,
                after.bytes.begin() + static_cast<std::ptrdiff_t>(r.address));
  };
  take(kConfigBlock);
  if (modelByIndex(modelIndex).networkBlock)
    take(kNetworkBlock);
  after.model = sent.model;
  return after;
}

}  // namespace zelvox::image
