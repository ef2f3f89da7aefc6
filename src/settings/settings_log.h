#pragma once

#include <QLoggingCategory>

namespace zelvox::settings {

// Settings file and password protection events. Never carries a password or key.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

}  // namespace zelvox::settings
