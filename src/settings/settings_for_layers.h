#pragma once

#include "image/editor_state.h"
#include "link/engine/link_settings.h"
#include "settings/program_settings.h"

namespace zelvox::settings {

// The loaded settings in the form the link engine takes them: modem strings as the
// Windows-1252 bytes the modem receives, the port as a device path. The receiver and panel
// ports keep their defaults.
link::LinkSettings linkSettingsOf(const ProgramSettings& settings);

// The factory codes a fresh configuration is built with.
image::FactoryCodes factoryCodesOf(const FactoryDefaults& factory);
inline image::FactoryCodes factoryCodesOf(const ProgramSettings& settings) {
  return factoryCodesOf(settings.Factory);
}

}  // namespace zelvox::settings
