#pragma once

// Test-side description of the configuration image, written from the region
// tables independently of the code under test:
//  - writableMask(): the bits that loading and writing back may change; every
//    other bit is reserved or belongs to another layer (messages, event codes,
//    event log, MAC address, wireless area) and must never move;
//  - randomValidImage(): a random image whose fields hold values their editors
//    can show, except the fields with a named normalisation, which stay random;
//  - normalised(): what one load and write-back must turn such an image into.

#include <array>
#include <cstdint>
#include <random>

#include "image/config_image.h"

namespace zelvox::image::imagemap {

using Mask = std::array<std::uint8_t, ConfigImage::kSize>;

const Mask& writableMask();

ConfigImage randomImage(std::mt19937& rng);
ConfigImage randomValidImage(std::mt19937& rng, int model);
ConfigImage normalised(const ConfigImage& image);

}  // namespace zelvox::image::imagemap
