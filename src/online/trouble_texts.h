#pragma once

#include <cstdint>
#include <string>

namespace zelvox::online {

// The text of trouble bit `index` (0..119; 8 x byte + bit of the trouble reply) as shown in
// the trouble list, UTF-8. The low-battery texts of wireless sensors (40..87) carry a zone
// number that depends on the panel model; for model codes without wireless zones they are
// empty. An index outside 0..119 gives an empty text.
std::string TroubleText(int index, std::uint8_t panelModel);

}  // namespace zelvox::online
