/*
 * Turns a frame into its trace line; positions past the end of hidden show as hex, so an empty
 * vector hides nothing.
 */
#include "link/engine/link_trace.h"

#include "common/hex_digits.h"

namespace zelvox::link {

std::string frameDumpText(std::span<const std::uint8_t> bytes, const std::vector<bool>& hidden) {
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) {
      text += ' ';
    }
    text += i < hidden.size() && hidden[i] ? std::string("**") : common::hexPair(bytes[i]);
  }
  return text;
}

}  // namespace zelvox::link
