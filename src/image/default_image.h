#pragma once

#include "image/config_image.h"
#include "image/editor_state.h"

namespace zelvox::image {

struct DefaultConfiguration {
  ConfigImage image;
  EditorState state;
};

// The configuration a fresh start shows: the default event report codes in a
// zero image, the default editors written into it (offline, firmware 0x90),
// every zone enabled (bytes 320-327 = 0xFF) and the result rendered back.
DefaultConfiguration makeDefaultConfiguration(const FactoryCodes& codes = {});

// The image part of makeDefaultConfiguration.
ConfigImage makeDefaultImage(const FactoryCodes& codes = {});

}  // namespace zelvox::image
