#pragma once

class QCoreApplication;

namespace zelvox::ui {

// Loads Qt's own Brazilian Portuguese texts (file dialogs, message-box buttons,
// the editors' context menus) whatever the desktop's language, since every
// text of the program is Portuguese. They come from Qt's translations folder;
// where they are not installed the texts stay in English and a warning is
// logged. Returns whether they were loaded. Call once, after the application
// object exists.
bool installQtTranslations(QCoreApplication& app);

}  // namespace zelvox::ui
