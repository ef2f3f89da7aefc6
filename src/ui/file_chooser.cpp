/*
 * Asks for a file name in a Qt file dialog and returns an empty string when the user cancels.
 * Opening and saving share run, which picks titles, modes and object names by its `saving` flag.
 * The requested folder first passes through dialogStartFolder, which replaces unsuitable ones with
 * the home folder, and NameOnlyIconProvider supplies the icons while the dialog runs.
 */
#include "ui/file_chooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStyle>

#include <array>

#include "ui/grids/cp1252.h"

namespace zelvox::ui {
namespace {

// A suffix of KVR gives a filter ending in (*.KVR *.kvr). The three-argument arg fills all places
// in one pass, so a % in the name is not taken for a placeholder.
QString filterOf(const FileKind& kind) {
  // Linux names are case-sensitive: offer both spellings of the extension.
  return QStringLiteral("%1 (*.%2 *.%3)")
      .arg(kind.filterName, kind.suffix.toUpper(), kind.suffix.toLower());
}

QString run(QWidget* parent, const FileKind& kind, const QString& folder, bool saving) {
  QFileDialog dialog(parent, saving ? kind.saveTitle : kind.openTitle, dialogStartFolder(folder),
                     filterOf(kind));
  dialog.setObjectName(QString::fromLatin1(saving ? kind.saveDialog : kind.openDialog));
  // Qt's own dialog, so that its icons come from the names only (a desktop's dialog may
  // read every file it lists to find its type) and its texts are Portuguese whatever the
  // desktop's language.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
  // The dialog does not take ownership of the provider, so it must stay alive through exec.
  NameOnlyIconProvider icons;
  dialog.setIconProvider(&icons);
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Added to a typed name that has no extension: with KVR, "casa" becomes "casa.KVR".
  dialog.setDefaultSuffix(kind.suffix);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !kind.confirmOverwrite);
  // Accepted without a selection counts as cancelled, which also protects constFirst from an empty
  // list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().constFirst();
}

// File systems of the kernel whose entries are no user files.
constexpr std::array<const char*, 16> kPseudoFileSystems{
    "proc",    "sysfs", "devtmpfs", "devpts",  "debugfs",   "tracefs",   "securityfs", "cgroup",
    "cgroup2", "bpf",   "pstore",   "configfs", "fusectl", "hugetlbfs", "mqueue",     "efivarfs"};

// Expects a canonical path. The slash is added before comparing so that /dev/shm matches but
// /devices does not.
bool underPseudoRoot(const QString& canonical) {
  for (const char* root : {"/proc", "/sys", "/dev"}) {
    const QString r = QString::fromLatin1(root);
    if (canonical == r || canonical.startsWith(r + u'/')) {
      return true;
    }
  }
  return false;
}

}  // namespace

FileChooser FileChooser::dialogs() {
  return FileChooser{
      [](QWidget* p, const FileKind& k, const QString& f) { return run(p, k, f, false); },
      [](QWidget* p, const FileKind& k, const QString& f) { return run(p, k, f, true); }};
}

QString dialogStartFolder(const QString& last) {
  const QFileInfo info(last);
  // Links are resolved first, so a link in the home folder that leads to /proc is judged by its
  // target. The result is empty when the path does not exist.
  const QString canonical = info.canonicalFilePath();
  if (last.isEmpty() || !info.isDir() || !info.isReadable() || canonical.isEmpty() ||
      underPseudoRoot(canonical)) {
    return QDir::homePath();
  }
  // The type check catches pseudo file systems mounted outside the usual roots, such as a proc
  // mount inside another system tree.
  const QByteArray type = QStorageInfo(canonical).fileSystemType();
  for (const char* pseudo : kPseudoFileSystems) {
    if (type == pseudo) {
      return QDir::homePath();
    }
  }
  return canonical;
}

QIcon NameOnlyIconProvider::icon(IconType type) const {
  const QStyle* style = QApplication::style();
  switch (type) {
    case Computer:
      return style->standardIcon(QStyle::SP_ComputerIcon);
    case Desktop:
      return style->standardIcon(QStyle::SP_DesktopIcon);
    case Trashcan:
      return style->standardIcon(QStyle::SP_TrashIcon);
    case Network:
      return style->standardIcon(QStyle::SP_DriveNetIcon);
    case Drive:
      return style->standardIcon(QStyle::SP_DriveHDIcon);
    case Folder:
      return style->standardIcon(QStyle::SP_DirIcon);
    // Leaves the switch for the file icon, which also serves a value with no case.
    case File:
      break;
  }
  return style->standardIcon(QStyle::SP_FileIcon);
}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
  // The root is a directory too, so it has to be tested first to get the drive icon.
  if (info.isRoot()) {
    return icon(Drive);
  }
  return icon(info.isDir() ? Folder : File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
  if (info.isRoot()) {
    return fromUtf8("Unidade");
  }
  if (info.isDir()) {
    return QStringLiteral("Pasta");
  }
  // suffix() is the part after the last dot: "dados.tar.gz" is described as "Arquivo GZ".
  const QString suffix = info.suffix();
  return suffix.isEmpty() ? QStringLiteral("Arquivo")
                          : QStringLiteral("Arquivo %1").arg(suffix.toUpper());
}

}  // namespace zelvox::ui
