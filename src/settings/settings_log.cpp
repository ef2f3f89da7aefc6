/*
 * Defines the log category through which settings messages are filtered.
 */
#include "settings/settings_log.h"

namespace zelvox::settings {

Q_LOGGING_CATEGORY(lcSettings, "zelvox.settings")

}  // namespace zelvox::settings
