#pragma once

#include <QString>

namespace zelvox::ui {

// The program's pictures are compiled into this static library and must be
// registered before first use; calling this more than once is harmless.
void registerUiResources();

// The product picture (About box, window icon).
inline QString productPicturePath() {
  return QStringLiteral(":/zelvox/zelvox.svg");
}

}  // namespace zelvox::ui
