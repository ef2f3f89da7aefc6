#pragma once

#include <string>
#include <string_view>

namespace zelvox::messages {

// Conversions between UTF-8 and the Windows-1252 code page that the panel, the
// image and the files use. Characters Windows-1252 cannot hold, and malformed
// UTF-8, become '?'. The five code points Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
std::string cp1252FromUtf8(std::string_view utf8);
std::string utf8FromCp1252(std::string_view cp1252);

}  // namespace zelvox::messages
