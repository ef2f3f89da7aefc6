// Qt's own texts (file dialogs, message-box buttons, a line edit's context menu)
// read Portuguese whatever the desktop's language: the suite runs under a
// Portuguese and under a neutral locale (see CMakeLists.txt).
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "ui/program_windows.h"
#include "ui/qt_translations.h"

namespace zelvox::ui::testing {
namespace {

// Loads Qt's translations once for the whole suite, then compares the captions that real widgets
// carry. Both tests first assert the stored load result, so a missing translation package stops
// them with one clear message. One test drives the main window's open action and reads the modal
// dialog from a timer callback; the other builds a menu and a message box without showing them.
class QtTexts : public ::testing::Test {
 protected:
  // Runs before the suite's first test, so the translators are in place before a widget looks up
  // its texts.
  static void SetUpTestSuite() { loaded_ = installQtTranslations(*qApp); }
  static bool loaded_;
};
bool QtTexts::loaded_ = false;
// Each language's suite has a name of its own (QtTexts_pt_BR, QtTexts_C).
using ZELVOX_QT_TEXTS_SUITE = QtTexts;

// The search goes through nested children too. Mnemonic ampersands stay in the texts, so expected
// captions need them, as in "&Abrir".
QStringList visibleTexts(const QWidget& w) {
  QStringList out;
  for (const QLabel* l : w.findChildren<QLabel*>()) {
    out << l->text();
  }
  for (const QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
    out << b->text();
  }
  return out;
}

TEST_F(ZELVOX_QT_TEXTS_SUITE, WindowFileDialogReadsPortuguese) {
  ASSERT_TRUE(loaded_) << "qt6-translations-l10n is not installed";
  QTemporaryDir dir;
  MainWindow::Options options;  // the real file dialogs
  options.settingsPath = dir.filePath(QStringLiteral("settings2000.ini"));
  ProgramWindows program(options);
  program.main().show();
  QStringList texts;
  // Queued before the trigger, because the dialog's own event loop holds trigger() until the
  // dialog closes. The callback runs inside that loop, copies the texts and rejects the dialog,
  // which lets the test go on. With no file dialog active, texts stays empty and the assertion
  // below reports it.
  QTimer::singleShot(0, &program.main(), [&texts] {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      texts = visibleTexts(*d);
      d->reject();
    }
  });
  program.main().action(QStringLiteral("OpenConfig"))->trigger();
  ASSERT_FALSE(texts.isEmpty()) << "no file dialog was shown";
  for (const char* english : {"Look in:", "File &name:", "Files of type:", "&Open", "Cancel"}) {
    EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english;
  }
  for (const char* portuguese : {"Procurar em:", "&Nome do arquivo:", "Arquivos do tipo:", "&Abrir", "Cancelar"}) {
    EXPECT_TRUE(texts.contains(QString::fromUtf8(portuguese)))
        << portuguese << " in: " << texts.join(QStringLiteral(" | ")).toStdString();
  }
}

TEST_F(ZELVOX_QT_TEXTS_SUITE, LineEditMenuAndMessageBoxButtonsReadPortuguese) {
  ASSERT_TRUE(loaded_) << "qt6-translations-l10n is not installed";
  QLineEdit edit(QStringLiteral("texto"));
  // The caller owns this menu; declared after the line edit, it is destroyed before it.
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList items;
  for (const QAction* a : menu->actions()) {
    if (!a->isSeparator()) {
      // "&Undo\tCtrl+Z" gives "&Undo"; a text without a tab stays whole.
      items << a->text().section(u'\t', 0, 0);  // without the shortcut
    }
  }
  for (const char* english : {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}) {
    EXPECT_FALSE(items.contains(QString::fromLatin1(english))) << english;
  }
  for (const char* portuguese : {"&Desfazer", "&Refazer", "&Copiar", "Selecionar tudo"}) {
    EXPECT_TRUE(items.contains(QString::fromUtf8(portuguese)))
        << portuguese << " in: " << items.join(QStringLiteral(" | ")).toStdString();
  }

  QMessageBox box(QMessageBox::Question, QStringLiteral("Zelvox"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Sim"));
  EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Não"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

}  // namespace
}  // namespace zelvox::ui::testing
