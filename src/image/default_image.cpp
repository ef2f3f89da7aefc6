#include "image/default_image.h"

#include <algorithm>

#include "events/event_code_table.h"
#include "image/editor_sync.h"

namespace zelvox::image {
namespace {

constexpr std::size_t kZoneEnabledFirst = 320;
constexpr std::size_t kZoneEnabledEnd = 328;

}  // namespace

DefaultConfiguration makeDefaultConfiguration(const FactoryCodes& codes) {
  DefaultConfiguration d{ConfigImage{}, defaultEditorState(codes)};
  events::writeDefaultEventCodes(d.image);
  const PanelSession offline;  // PanelFirmware 0x90: no firmware rule applies
  // The default editors hold valid accounts, so this write-back always completes.
  UpdateEEPROM(d.state, d.image, offline);
  std::fill(d.image.bytes.begin() + kZoneEnabledFirst, d.image.bytes.begin() + kZoneEnabledEnd,
            std::uint8_t{0xFF});
  ShowEEPROM(d.image, d.state, offline);
  return d;
}

ConfigImage makeDefaultImage(const FactoryCodes& codes) {
  return makeDefaultConfiguration(codes).image;
}

}  // namespace zelvox::image
