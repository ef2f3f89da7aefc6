#include "ui/ui_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initUiResourceFile() {
  Q_INIT_RESOURCE(ui);
}

namespace zelvox::ui {

void registerUiResources() {
  static const bool once = [] {
    initUiResourceFile();
    return true;
  }();
  (void)once;
}

}  // namespace zelvox::ui
