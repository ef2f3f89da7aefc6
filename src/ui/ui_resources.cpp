#include "ui/ui_resources.h"

#include <QFile>
#include <QtGlobal>

#include "ui/first_use_icon.h"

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

QIcon productIcon() {
  registerUiResources();
  // A compiled-in resource: present or not, without reading it.
  return firstUseIcon([] { return QIcon(productPicturePath()); },
                      [] { return !QFile::exists(productPicturePath()); });
}

}  // namespace zelvox::ui
