#pragma once

#include <QAbstractFileIconProvider>
#include <QString>

#include <functional>

class QWidget;

namespace zelvox::ui {

// One kind of file the window opens and saves.
struct FileKind {
  QString openTitle;      // the open dialog's title: "Abrir configuração"
  QString saveTitle;      // the save dialog's title: "Salvar configuração"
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

// The folder a file dialog starts in: the last one used when it is an ordinary folder
// on a real file system, else the home folder. Folders of the kernel's pseudo file
// systems (/proc, /sys, /dev) hold files whose reading can block or has effects.
QString dialogStartFolder(const QString& last);

// Icons and type texts of the file dialogs from the name and the kind of entry alone:
// nothing is opened or read to guess a file's type.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
 public:
  QIcon icon(IconType type) const override;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
};

}  // namespace zelvox::ui
