#include "ui/file_chooser.h"

#include <QFileDialog>

namespace zelvox::ui {
namespace {

QString filterOf(const FileKind& kind) {
  // Linux names are case-sensitive: offer both spellings of the extension.
  return QStringLiteral("%1 (*.%2 *.%3)")
      .arg(kind.filterName, kind.suffix.toUpper(), kind.suffix.toLower());
}

QString run(QWidget* parent, const FileKind& kind, const QString& folder, bool saving) {
  QFileDialog dialog(parent, kind.title, folder, filterOf(kind));
  dialog.setObjectName(QString::fromLatin1(saving ? kind.saveDialog : kind.openDialog));
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(kind.suffix);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !kind.confirmOverwrite);
  // Qt's own dialog, whose texts are Portuguese whatever the desktop's language
  // (a desktop's native dialog speaks the desktop's).
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().constFirst();
}

}  // namespace

FileChooser FileChooser::dialogs() {
  return FileChooser{
      [](QWidget* p, const FileKind& k, const QString& f) { return run(p, k, f, false); },
      [](QWidget* p, const FileKind& k, const QString& f) { return run(p, k, f, true); }};
}

}  // namespace zelvox::ui
