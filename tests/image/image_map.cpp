/*
 * Builds reference data for checking how a configuration image is loaded and written back: a mask
 * of changeable bits, random images, and the expected result of one round trip. Offsets are plain
 * numbers here, so a change of the layout has to be repeated by hand. randomValidImage() starts
 * from randomImage() and then overwrites the constrained fields; normalised() applies the
 * remaining corrections to a copy of its input. The random functions advance the caller's
 * generator, so adding or reordering draws changes the images that a given seed produces.
 */
#include "image_map.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace zelvox::image::imagemap {
namespace {

// Both ends are included: fill(m, base, base + 5) sets six bytes, enough for 48 zone bits.
void fill(Mask& m, std::size_t first, std::size_t last, std::uint8_t bits = 0xFF) {
  for (std::size_t i = first; i <= last; ++i)
    m[i] = bits;
}

Mask makeMask() {
  // Everything starts at zero, which means "must not change"; only the ranges listed below are
  // opened.
  Mask m{};
  fill(m, 0, 191);                                 // code slots
  for (std::size_t base : {192, 200, 224, 232}) {  // permissions of slots 1-62
    fill(m, base, base + 6);
    // Seven full bytes cover 56 slots, and the six low bits of the eighth bring them to 62.
    m[base + 7] = 0x3F;
  }
  for (std::size_t base :
       {256, 264, 288, 296, 304, 312, 320, 328, 336, 344, 352, 360, 368}) {  // zones 1-48
    fill(m, base, base + 5);
  }
  fill(m, 529, 534);  // chime
  fill(m, 512, 515);  // accounts
  fill(m, 535, 536);  // protocols
  fill(m, 544, 547);  // auto-arm time, inactivity, DTMF
  fill(m, 552, 565);  // report mode .. PGM outputs
  fill(m, 584, 674);  // dial attempts, phones
  fill(m, 675, 676);
  m[677] = 0x7F;
  m[678] = 0x07;
  m[679] = 0x3F;
  m[680] = 0x3F;
  fill(m, 685, 689);  // opening events
  fill(m, 693, 695);  // closing events
  // The three bytes before hold closing events 0-23; this single bit is event 24.
  m[696] = 0x01;
  fill(m, 1024, 1115);  // servers
  fill(m, 1156, 1156);
  m[1164] = 0x0F;
  fill(m, 1171, 1190);  // Ethernet addresses
  fill(m, 1192, 1192);
  m[1201] = 0x01;
  fill(m, 1222, 1291);  // chip 1
  fill(m, 1318, 1387);  // chip 2
  fill(m, 1395, 1395);
  fill(m, 1476, 1485);  // GPRS DNS, reconnect time, the floor byte
  m[1492] = 0x1B;
  return m;
}

int pick(std::mt19937& rng, int lo, int hi) {
  // The standard does not define this distribution for 8-bit types, so draws are made in int and
  // narrowed by the callers. Both bounds can occur.
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}
std::uint8_t byte(std::mt19937& rng) {
  return static_cast<std::uint8_t>(pick(rng, 0, 255));
}

// An even i is the high half of a byte, an odd i the low half, and the other half is kept: with
// base 585, i = 3 is the low half of byte 586. v must lie in 0-15, or an odd i would spill into
// the high half.
void putNibble(ConfigImage& img, std::size_t base, std::size_t i, int v) {
  std::uint8_t& b = img[base + i / 2];
  b = static_cast<std::uint8_t>(i % 2 == 0 ? (b & 0x0F) | (v << 4) : (b & 0xF0) | v);
}
int nibble(const ConfigImage& img, std::size_t base, std::size_t i) {
  const std::uint8_t b = img[base + i / 2];
  return i % 2 == 0 ? b >> 4 : b & 0x0F;
}

// Zones count from 1 and bits from the lowest: zone 15 is bit 14, found in byte base + 1 as bit 6.
bool bit(const ConfigImage& img, std::size_t base, int zone) {
  return ((img[base + static_cast<std::size_t>(zone - 1) / 8] >> ((zone - 1) % 8)) & 1) != 0;
}
void clearBit(ConfigImage& img, std::size_t base, int zone) {
  img[base + static_cast<std::size_t>(zone - 1) / 8] &=
      static_cast<std::uint8_t>(~(1 << ((zone - 1) % 8)));
}

// A zero byte ends a text, so the content avoids 0 and the remainder is filled with it. A text of
// full width has no terminator.
void randomText(std::mt19937& rng, ConfigImage& img, std::size_t offset, std::size_t width) {
  const auto len = static_cast<std::size_t>(pick(rng, 0, static_cast<int>(width)));
  for (std::size_t i = 0; i < width; ++i) {
    img[offset + i] = i < len ? static_cast<std::uint8_t>(pick(rng, 1, 255)) : 0;
  }
}

// The order matters: normalised() keeps the first of these bits that is set for a zone.
constexpr std::size_t kTypes[] = {328, 336, 344, 352, 360, 368};

}  // namespace

const Mask& writableMask() {
  static const Mask mask = makeMask();
  return mask;
}

ConfigImage randomImage(std::mt19937& rng) {
  ConfigImage img;
  for (auto& b : img.bytes)
    b = byte(rng);
  img.model = byte(rng);
  return img;
}

ConfigImage randomValidImage(std::mt19937& rng, int model) {
  ConfigImage img = randomImage(rng);
  img.model = static_cast<std::uint8_t>(model);

  for (std::size_t slot = 0; slot < 64; ++slot) {
    const std::size_t at = 3 * slot;
    const bool empty = pick(rng, 0, 3) == 0;
    // 0 stands for no digit and 10 (0xA) for the digit 0, so a slot has either six digits or none.
    for (std::size_t i = 0; i < 6; ++i)
      putNibble(img, at, i, empty ? 0 : pick(rng, 1, 10));
    if (slot == 62 && !empty) {  // the grid never shows the installer's permissions
      // Slot 62 owns bit 61, which is bit 5 of the eighth byte; 0xDF clears that one alone.
      for (std::size_t base : {192, 200, 224, 232})
        img[base + 7] &= 0xDF;
    }
  }
  for (std::size_t at : {512, 513, 514, 515}) {
    // Neither half may be 0, because the write-back stores an account digit 0 as 0xA.
    img[at] = static_cast<std::uint8_t>((pick(rng, 1, 15) << 4) | pick(rng, 1, 15));
  }
  img[535] = static_cast<std::uint8_t>(pick(rng, 0, 2));
  img[536] = static_cast<std::uint8_t>(pick(rng, 0, 2));
  img[546] = static_cast<std::uint8_t>(pick(rng, 0, 99));
  img[547] = static_cast<std::uint8_t>(pick(rng, 0, 2));
  img[552] = static_cast<std::uint8_t>(pick(rng, 0, model == 3 ? 7 : 3));
  // A draw of 8 becomes 0 here and 0x0A below, so the field ends up as 1-7 or 0x0A.
  img[553] = static_cast<std::uint8_t>(pick(rng, 1, 8) % 8);
  if (img[553] == 0)
    img[553] = 0x0A;
  img[554] = static_cast<std::uint8_t>(pick(rng, 1, 10));
  img[555] = static_cast<std::uint8_t>(pick(rng, 0, 99));
  img[559] = static_cast<std::uint8_t>(pick(rng, 0, 20));
  img[560] = static_cast<std::uint8_t>(pick(rng, 0, 240));
  if (pick(rng, 0, 1) == 0) {
    img[561] = img[562] = 0xFF;
  } else {
    img[561] = static_cast<std::uint8_t>(pick(rng, 0, 23));
    img[562] = static_cast<std::uint8_t>(pick(rng, 0, 59));
  }
  img[563] = static_cast<std::uint8_t>(pick(rng, 10, 255));
  for (std::size_t at : {564, 565}) {
    img[at] = static_cast<std::uint8_t>((pick(rng, 0, 9) << 4) | pick(rng, 0, 12));
  }
  img[584] = static_cast<std::uint8_t>(pick(rng, 1, 9));
  // Phone digits, including the letters B and C that are shown but never written.
  constexpr int kPhoneNibbles[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xA, 0xB, 0xC, 0xD, 0xE, 0xF};
  for (std::size_t slot = 0; slot < 9; ++slot) {
    const std::size_t at = 585 + 10 * slot;
    const auto len = static_cast<std::size_t>(pick(rng, 0, 20));
    for (std::size_t i = 0; i < 20; ++i) {
      putNibble(img, at, i, i < len ? kPhoneNibbles[pick(rng, 0, 14)] : 0);
    }
  }
  for (std::size_t at : {1028, 1074}) {
    const int port = pick(rng, 1024, 9999);
    // The high byte comes first: port 9009 is stored as 0x23, 0x31.
    img[at] = static_cast<std::uint8_t>(port >> 8);
    img[at + 1] = static_cast<std::uint8_t>(port & 0xFF);
  }
  randomText(rng, img, 1030, 40);
  randomText(rng, img, 1076, 40);
  img[1156] = static_cast<std::uint8_t>(pick(rng, 0, 3));
  for (std::size_t at : {1222, 1318}) {
    randomText(rng, img, at, 16);
    randomText(rng, img, at + 16, 16);
    randomText(rng, img, at + 32, 34);
    for (std::size_t i = 0; i < 4; ++i)
      img[at + 66 + i] = static_cast<std::uint8_t>(pick(rng, '0', '9'));
  }
  img[1484] = static_cast<std::uint8_t>(pick(rng, 0, 20));
  return img;
}

ConfigImage normalised(const ConfigImage& in) {
  ConfigImage img = in;
  // The cap comes first because the zone count and the restricted range below depend on the model.
  img.model = std::min<std::uint8_t>(img.model, 3);
  if (img[1485] < 12)
    img[1485] = 12;
  // One bad half resets both: 24:10 becomes 0:00, not 0:10.
  if (img[544] > 23 || img[545] > 59)
    img[544] = img[545] = 0;

  const int zones = img.model == 0 ? 24 : img.model == 1 ? 32 : 48;
  for (int z = 1; z <= zones; ++z) {
    const bool restricted = img.model == 0   ? z >= 11 && z <= 18
                            : img.model == 1 ? z >= 17
                                             : z >= 25;
    if (restricted) {
      for (std::size_t base : {288, 296, 312})
        clearBit(img, base, z);
    }
    if (bit(img, 256, z))
      clearBit(img, 264, z);  // partition A wins
    bool typeSeen = false;    // the first type bit wins
    for (std::size_t base : kTypes) {
      if (typeSeen)
        clearBit(img, base, z);
      // Once set, typeSeen stays set, so the later type bits of this zone are cleared. With bits
      // in 336 and 368, only the one in 336 remains.
      typeSeen = typeSeen || bit(img, base, z);
    }
  }
  for (std::size_t slot = 0; slot < 9; ++slot) {  // phone letters become ','
    const std::size_t at = 585 + 10 * slot;
    for (std::size_t i = 0; i < 20; ++i) {
      const int n = nibble(img, at, i);
      // A zero ends the number; randomValidImage() puts nothing but zeros behind it.
      if (n == 0)
        break;
      if (n == 0xB || n == 0xC)
        putNibble(img, at, i, 0xD);
    }
  }
  img[685] |= 0x04;  // opening event 2 is always reported
  return img;
}

}  // namespace zelvox::image::imagemap
