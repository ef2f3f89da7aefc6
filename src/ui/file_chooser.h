#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zelvox::ui {

// One kind of file the window opens and saves.
struct FileKind {
  QString title;          // dialog title
  QString filterName;     // "Arquivos de configuração KVR 5XX"
  QString suffix;         // "KVR": default extension, matched in either case
  bool confirmOverwrite;  // ask before replacing an existing file
  // Control names of the open and save dialogs, where the window names them.
  const char* openDialog = "";
  const char* saveDialog = "";
};

// How the window asks the user for a file name. The default shows the file
// dialogs; a caller (a test, a script) may answer instead. An empty name means
// the user cancelled.
struct FileChooser {
  std::function<QString(QWidget* parent, const FileKind& kind, const QString& folder)> open;
  std::function<QString(QWidget* parent, const FileKind& kind, const QString& folder)> save;

  static FileChooser dialogs();
};

}  // namespace zelvox::ui
