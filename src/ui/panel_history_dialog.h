#pragma once

#include <QDialog>

#include <optional>
#include <vector>

#include "archive/panel_archive.h"

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace zelvox::ui {

class MainWindow;

// "Histórico do painel": the archived versions of the panels (date, panel,
// route, kind). A version opens into the editors, compares with the editors
// or with a second selected version, or is saved as a .KVR elsewhere.
class PanelHistoryDialog : public QDialog {
  Q_OBJECT

 public:
  // current: the panel of this session, shown first; none lists every panel.
  PanelHistoryDialog(MainWindow& main, archive::PanelArchive archive,
                     std::optional<archive::PanelKey> current, QWidget* parent = nullptr);

  QTreeWidget* list() const { return list_; }
  // The selected versions, oldest first.
  std::vector<archive::ArchiveEntry> selected() const;

  void openSelected();
  void compareWithEditors();
  void compareVersions();
  void saveSelectedAs();

 private:
  void refill();
  void updateButtons();
  void showComparison(const QString& title, const QString& beforeTitle, const QString& afterTitle,
                      const std::vector<archive::ArchiveEntry>& entries, bool withEditors);

  MainWindow& main_;
  archive::PanelArchive archive_;
  std::vector<archive::ArchiveEntry> entries_;
  QComboBox* panels_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* compareEditors_ = nullptr;
  QPushButton* compareVersions_ = nullptr;
  QPushButton* saveAs_ = nullptr;
};

}  // namespace zelvox::ui
