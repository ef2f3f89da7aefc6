// Any configuration bytes (a file or a download): showing them, writing the editors back
// and showing the keypad names must never leave the buffers, and a second write-back of
// what the first produced must change nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/config_image.h"
#include "image/editor_state.h"
#include "image/editor_sync.h"
#include "messages/message_area.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelvox::image;
  if (size < 4)
    return 0;
  ConfigImage image;
  PanelSession session;
  session.Connected = (data[0] & 1) != 0;
  session.PanelModel = data[1];
  session.PanelFirmware = data[2];
  image.model = static_cast<std::uint8_t>(data[0] >> 1);
  // Spread the input over the image so every region sees arbitrary bytes.
  for (std::size_t i = 0; i < ConfigImage::kSize; ++i)
    image.bytes[i] = data[3 + i % (size - 3)] ^ static_cast<std::uint8_t>(i);

  EditorState state = defaultEditorState();
  ShowEEPROM(image, state, session);
  zelvox::messages::ShowMessages(image, state.names);
  if (!UpdateEEPROM(state, image, session))
    return 0;
  zelvox::messages::UpdateMessages(state.names, image);

  const ConfigImage once = image;
  ShowEEPROM(image, state, session);
  zelvox::messages::ShowMessages(image, state.names);
  if (UpdateEEPROM(state, image, session)) {
    zelvox::messages::UpdateMessages(state.names, image);
    if (!(image == once))
      std::abort();
  }
  return 0;
}
