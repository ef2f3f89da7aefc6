#pragma once

#include <QString>
#include <system_error>

namespace zelvox::settings::detail {

// A system error in words for the user: Portuguese for the common causes of a
// failed read or write, the system's own text otherwise.
QString systemErrorText(std::error_code error);

}  // namespace zelvox::settings::detail
