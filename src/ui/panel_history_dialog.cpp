/*
 * Lists archived panel versions in a dialog and lets the user open, compare or re-save them. The
 * panel filter drives refill, which rebuilds both the sorted entries and the rows that point into
 * them by index. A selection change then updates the buttons, and each action reads the selection
 * afresh through selected(), whose oldest-first order decides which side of a comparison is
 * "before". Both comparisons share one routine that loads the images, decodes them and shows the
 * differing fields in a nested modal dialog. The main window does the opening, supplies the
 * editors' image and asks for the save path.
 */
#include "ui/panel_history_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "image/decoded_fields.h"
#include "image/kvr_file.h"
#include "ui/grids/cp1252.h"
#include "ui/field_changes_view.h"
#include "ui/main_window.h"

namespace zelvox::ui {
namespace {

// Goes by the file extension alone, in exact case; the contents are first checked when the file is
// loaded.
bool isConfiguration(const archive::ArchiveEntry& e) {
  return e.path.extension() == ".kvr";
}

QString pathText(const std::filesystem::path& p) {
  return QDir::toNativeSeparators(QString::fromStdString(p.string()));
}

// An entry without a recognised kind shows its raw fileKind instead, so its row still has a type.
QString kindCaption(const archive::ArchiveEntry& e) {
  return e.kind ? fromUtf8(archive::kindText(*e.kind)) : QString::fromStdString(e.fileKind);
}

}  // namespace

// Keeps a reference to main, which must outlive the dialog. The archive is moved into archive_, so
// the body reads the member and not the emptied parameter.
PanelHistoryDialog::PanelHistoryDialog(MainWindow& main, archive::PanelArchive archive,
                                       std::optional<archive::PanelKey> current, QWidget* parent)
    : QDialog(parent), main_(main), archive_(std::move(archive)) {
  setObjectName(QStringLiteral("PanelHistory"));
  setWindowTitle(QStringLiteral("Histórico do painel"));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* panelLabel = new QLabel(QStringLiteral("&Painel:"), this);
  panels_ = new QComboBox(this);
  panels_->setObjectName(QStringLiteral("HistoryPanels"));
  panelLabel->setBuddy(panels_);
  // The empty string stored as this item's data is what refill takes to mean every panel.
  panels_->addItem(QStringLiteral("Todos os painéis"), QString());
  // The set drops repeats, since a panel has an entry per version, and sorts the names for the
  // combo box.
  std::set<std::string> names;
  for (const archive::ArchiveEntry& e : archive_.listAll())
    names.insert(e.panel);
  const std::optional<std::string> currentFolder =
      current ? archive::panelFolderName(current->id) : std::nullopt;
  // Added even when nothing is archived for it yet, so that the current panel can still be
  // preselected.
  if (currentFolder)
    names.insert(*currentFolder);
  for (const std::string& n : names) {
    panels_->addItem(QString::fromStdString(n), QString::fromStdString(n));
    if (currentFolder && n == *currentFolder)
      panels_->setCurrentIndex(panels_->count() - 1);
  }
  top->addWidget(panelLabel);
  top->addWidget(panels_, 1);
  layout->addLayout(top);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("HistoryList"));
  list_->setAccessibleName(QStringLiteral("Versões guardadas"));
  list_->setHeaderLabels({QStringLiteral("Data"), QStringLiteral("Painel"), QStringLiteral("Rota"),
                          QStringLiteral("Tipo")});
  list_->setRootIsDecorated(false);
  list_->setAlternatingRowColors(true);
  list_->setUniformRowHeights(true);
  // Extended selection lets the user mark the two rows that a version comparison needs.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->header()->setStretchLastSection(true);
  list_->setMinimumSize(620, 280);
  layout->addWidget(list_, 1);

  auto* folder =
      new QLabel(QStringLiteral("Pasta do histórico: %1").arg(pathText(archive_.root())), this);
  folder->setObjectName(QStringLiteral("HistoryFolder"));
  folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(folder);

  auto* buttons = new QDialogButtonBox(this);
  auto add = [&](const char* name, const QString& text, void (PanelHistoryDialog::*slot)()) {
    QPushButton* b = buttons->addButton(text, QDialogButtonBox::ActionRole);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default, so Enter could press one of them; this turns that
    // off for the action buttons.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  open_ =
      add("HistoryOpen", QStringLiteral("&Abrir nos editores"), &PanelHistoryDialog::openSelected);
  compareEditors_ = add("HistoryCompareEditors", QStringLiteral("Comparar com os &editores"),
                        &PanelHistoryDialog::compareWithEditors);
  compareVersions_ = add("HistoryCompareVersions", QStringLiteral("Comparar as &duas versões"),
                         &PanelHistoryDialog::compareVersions);
  saveAs_ =
      add("HistorySaveAs", QStringLiteral("&Salvar como..."), &PanelHistoryDialog::saveSelectedAs);
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setText(QStringLiteral("&Fechar"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Connected only after the combo box is filled and preselected, so those steps don't start a
  // refill. The single call below does the first fill, and it needs the list and all four action
  // buttons to exist, because it ends in updateButtons.
  connect(panels_, &QComboBox::currentIndexChanged, this, &PanelHistoryDialog::refill);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &PanelHistoryDialog::updateButtons);
  connect(list_, &QTreeWidget::itemActivated, this, &PanelHistoryDialog::openSelected);
  refill();
  resize(760, 460);
}

// Replaces entries_ and the rows together, since each row stores an index into entries_ that holds
// only until the next refill.
void PanelHistoryDialog::refill() {
  const QString folder = panels_->currentData().toString();
  entries_ = folder.isEmpty() ? archive_.listAll()
                              : archive_.list({archive::PanelRoute::Host, folder.toStdString()});
  // Newest first (files of the same second too).
  std::reverse(entries_.begin(), entries_.end());
  // Being stable, the sort keeps the reversed order among equal stamps. Entries a(10), b(10),
  // c(12) reverse to c, b, a and stay so, putting the later listed b above a.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const archive::ArchiveEntry& a, const archive::ArchiveEntry& b) {
                     return a.stamp > b.stamp;
                   });
  list_->clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const archive::ArchiveEntry& e = entries_[i];
    auto* item = new QTreeWidgetItem(
        {QString::fromStdString(e.timeText()), QString::fromStdString(e.panel),
         e.route ? fromUtf8(archive::routeText(*e.route)) : QString(), kindCaption(e)});
    // Ties the row to its entry, and selected() reads it back.
    item->setData(0, Qt::UserRole, static_cast<int>(i));
    item->setToolTip(3, pathText(e.path));
    list_->addTopLevelItem(item);
  }
  // The fourth column is left out because the header stretches the last section.
  for (int c = 0; c < 3; ++c)
    list_->resizeColumnToContents(c);
  // Preselects the newest version, so the buttons have something to act on at once.
  if (list_->topLevelItemCount() > 0)
    list_->setCurrentItem(list_->topLevelItem(0));
  // Needed for an empty list, where no row gets selected and the buttons must still be disabled.
  updateButtons();
}

// Returns copies, so a later refill does not disturb them. Indexes outside entries_ are skipped.
std::vector<archive::ArchiveEntry> PanelHistoryDialog::selected() const {
  std::vector<archive::ArchiveEntry> out;
  for (const QTreeWidgetItem* item : list_->selectedItems()) {
    const int i = item->data(0, Qt::UserRole).toInt();
    if (i >= 0 && static_cast<std::size_t>(i) < entries_.size())
      out.push_back(entries_[static_cast<std::size_t>(i)]);
  }
  // The order of selectedItems() is not relied on. Sorting by stamp, then by fileKind for equal
  // stamps, gives the comparisons a fixed before and after.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.stamp != b.stamp ? a.stamp < b.stamp : a.fileKind < b.fileKind;
  });
  return out;
}

void PanelHistoryDialog::updateButtons() {
  const std::vector<archive::ArchiveEntry> s = selected();
  const bool oneConfig = s.size() == 1 && isConfiguration(s[0]);
  // Opening takes any single entry, while comparing and saving need configurations.
  open_->setEnabled(s.size() == 1);
  compareEditors_->setEnabled(oneConfig);
  saveAs_->setEnabled(oneConfig);
  compareVersions_->setEnabled(s.size() == 2 && isConfiguration(s[0]) && isConfiguration(s[1]));
}

// Also reached by activating a row, which bypasses the button's enabled state, so the count is
// checked again here.
void PanelHistoryDialog::openSelected() {
  const std::vector<archive::ArchiveEntry> s = selected();
  if (s.size() != 1)
    return;
  const QString path = QString::fromStdString(s[0].path.string());
  const std::string ext = s[0].path.extension().string();
  // The extension picks the opener. An unknown one counts as not opened, and the dialog then stays
  // up for another choice, as it does when the main window reports failure.
  const bool opened = ext == ".kvr"   ? main_.openConfigFile(path)
                      : ext == ".evm" ? main_.openEventsFile(path)
                      : ext == ".cef" ? main_.openCodesFile(path)
                                      : false;
  if (opened)
    accept();
}

// Needs two images in total: either two entries, or one entry with withEditors set. The first is
// the "before" side and the second the "after" side.
void PanelHistoryDialog::showComparison(const QString& title, const QString& beforeTitle,
                                        const QString& afterTitle,
                                        const std::vector<archive::ArchiveEntry>& entries,
                                        bool withEditors) {
  std::vector<image::ConfigImage> images;
  for (const archive::ArchiveEntry& e : entries) {
    image::ConfigImage img;
    const image::KvrResult r = image::loadKvr(e.path, img);
    // One unreadable file ends the comparison with its message, before any result window is built.
    if (!r) {
      QMessageBox::critical(this, QStringLiteral("Zelvox"), fromUtf8(r.message));
      return;
    }
    images.push_back(img);
  }
  if (withEditors) {
    image::UpdateResult written;
    // The editors' image goes in last and so becomes the "after" side. It is used only if written
    // reports success.
    images.push_back(main_.editorsImage(written));
    if (!written) {
      QMessageBox::critical(this, QStringLiteral("Zelvox"), fromUtf8(written.message));
      return;
    }
  }
  const std::vector<image::FieldChange> changes = image::changedFields(
      image::decodeConfiguration(images[0]), image::decodeConfiguration(images[1]));

  // Lives on the stack and owns its widgets; exec() blocks until it is closed, and everything is
  // then destroyed on return.
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("HistoryComparison"));
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* summary = new QLabel(
      changes.empty()
          ? QStringLiteral("Nenhum campo difere.")
          : QStringLiteral("Campos que diferem: %1.").arg(static_cast<int>(changes.size())),
      &dialog);
  layout->addWidget(summary);
  auto* view = new FieldChangesView(beforeTitle, afterTitle, &dialog);
  view->setChanges(changes);
  layout->addWidget(view, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Fechar"));
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(760, 440);
  dialog.exec();
}

void PanelHistoryDialog::compareWithEditors() {
  const std::vector<archive::ArchiveEntry> s = selected();
  if (s.size() != 1 || !isConfiguration(s[0]))
    return;
  showComparison(
      QStringLiteral("Versão de %1 e os editores").arg(QString::fromStdString(s[0].timeText())),
      QStringLiteral("Na versão"), QStringLiteral("Nos editores"), s, true);
}

// As selected() sorts by time, s[0] is the older version and supplies the left title and the
// "before" image, whichever row was clicked first.
void PanelHistoryDialog::compareVersions() {
  const std::vector<archive::ArchiveEntry> s = selected();
  if (s.size() != 2 || !isConfiguration(s[0]) || !isConfiguration(s[1]))
    return;
  showComparison(
      QStringLiteral("Versões de %1 e de %2")
          .arg(QString::fromStdString(s[0].timeText()), QString::fromStdString(s[1].timeText())),
      QString::fromStdString(s[0].timeText()), QString::fromStdString(s[1].timeText()), s, false);
}

void PanelHistoryDialog::saveSelectedAs() {
  const std::vector<archive::ArchiveEntry> s = selected();
  if (s.size() != 1 || !isConfiguration(s[0]))
    return;
  image::ConfigImage img;
  // Loaded before the path is asked for, so an unreadable version is reported without a pointless
  // file prompt.
  image::KvrResult r = image::loadKvr(s[0].path, img);
  if (r) {
    const QString path = main_.askConfigSavePath();
    // An empty path means no file was chosen, so nothing is written and no message appears.
    if (path.isEmpty())
      return;
    r = image::saveKvr(std::filesystem::path(path.toStdString()), img);
  }
  // r holds the load result or, once that succeeded, the save result, so one message box covers
  // both failures.
  if (!r)
    QMessageBox::critical(this, QStringLiteral("Zelvox"), fromUtf8(r.message));
}

}  // namespace zelvox::ui
