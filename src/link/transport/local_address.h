#pragma once

#include <string>

namespace zelvox::link {

// GetLocalIP: this computer's IPv4 address in dotted form (the first IPv4
// address its host name resolves to), or an empty text.
std::string GetLocalIP();

}  // namespace zelvox::link
