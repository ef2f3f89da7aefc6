#pragma once

#include <QIcon>
#include <QString>

namespace zelvox::ui {

// The program's pictures are compiled into this static library and must be
// registered before first use; calling this more than once is harmless.
void registerUiResources();

// The product picture (About box, window icon).
inline QString productPicturePath() {
  return QStringLiteral(":/zelvox/zelvox.svg");
}

// The product picture as an icon that reads and parses the picture only when a size or a
// pixmap is first asked of it: the window icon of a desktop that never draws one (offscreen,
// a Wayland shell without window icons) costs nothing, and the SVG plugins are not loaded
// at start for it. Every pixmap is the one QIcon(productPicturePath()) gives.
QIcon productIcon();

}  // namespace zelvox::ui
