// Opening and saving the three kinds of file from the window.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <random>
#include <span>
#include <string>

#include "ui/account_edit.h"
#include "ui/program_windows.h"
#include "ui/spin_field.h"
#include "window_fixture.h"

namespace zelvox::ui::testing {
namespace {

using FileActions = WindowFixture;

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray bytesOf(std::span<const std::uint8_t> bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

// What the program holds of each kind of file after opening one.
QByteArray heldConfig(MainWindow& w) {
  return bytesOf(w.configImage().bytes) + static_cast<char>(w.configImage().model);
}
QByteArray heldEvents(MainWindow& w) {
  return bytesOf(w.eventBuffer().bytes);
}
QByteArray heldCodes(MainWindow& w) {
  return bytesOf(std::span(w.configImage().bytes).subspan(0x1700, 192));
}

struct Kind {
  const char* suffix;
  void (MainWindow::*save)();
  void (MainWindow::*open)();
  qsizetype size;
  QByteArray (*held)(MainWindow&);
  qsizetype heldSize;  // leading bytes of the file the program keeps
  bool resavedSame;    // saving what was opened gives the same file
};
// A reopened configuration saves its keypad names with their padding as spaces,
// so only the event files are compared after a second save.
const Kind kKinds[] = {
    {"KVR", &MainWindow::SaveConfigExecute, &MainWindow::OpenConfigExecute, 8097, heldConfig, 8097,
     false},
    {"EVM", &MainWindow::SaveEventsExecute, &MainWindow::OpenEventsExecute, 2049, heldEvents, 2049,
     true},
    {"CEF", &MainWindow::Button1Click, &MainWindow::Button6Click, 256, heldCodes, 192, true},
};

TEST_F(FileActions, SavedFileOpensAsSaved) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.suffix);
    const QString first = path("first.") + k.suffix;
    const QString second = path("second.") + k.suffix;
    answers << first;
    (window().*k.save)();
    const QByteArray saved = contents(first);
    ASSERT_EQ(saved.size(), k.size);
    answers << first;
    (window().*k.open)();
    EXPECT_EQ(k.held(window()), saved.left(k.heldSize));
    EXPECT_EQ(askedKinds.last(), QString::fromLatin1(k.suffix));
    if (k.resavedSame) {
      answers << second;
      (window().*k.save)();
      EXPECT_EQ(contents(second), saved);
    }
  }
  EXPECT_EQ(window().configFile(), path("first.KVR"));
}

// What the editors would write for a file just opened: the write-back's result and image.
QByteArray writtenAfterOpen(MainWindow& w, const QString& file) {
  if (!w.openConfigFile(file)) {
    return QByteArrayLiteral("not opened");
  }
  image::UpdateResult result;
  const image::ConfigImage written = w.editorsImage(result);
  return QByteArray::number(static_cast<int>(result.status)) +
         QByteArray::fromStdString(std::string(result.field)) + bytesOf(written.bytes);
}

TEST_F(FileActions, WhatIsWrittenDoesNotDependOnThePagesBuilt) {
  // Pages not shown yet hold their values only in the editor record: a file opened and
  // written back gives the same bytes (and the same refusal) as with every page built.
  // Images: every byte random, every byte a range edge, the fixture with bytes changed;
  // the model byte over the whole table.
  std::mt19937 rng(17);
  const QByteArray fixture = contents(QStringLiteral(ZELVOX_TEST_DATA_DIR "/image_regions.kvr"));
  ASSERT_EQ(fixture.size(), 8097);
  const std::uint8_t edges[] = {0x00, 0x01, 0x09, 0x0A, 0x0F, 0x14, 0x3B, 0x63, 0xAA, 0xFF};
  QStringList files;
  for (int k = 0; k < 18; ++k) {
    QByteArray bytes = fixture;
    for (qsizetype i = 0; i < 8096; ++i) {
      if (k % 3 == 0) {
        bytes[i] = static_cast<char>(rng() >> 24);
      } else if (k % 3 == 1) {
        bytes[i] = static_cast<char>(edges[rng() % std::size(edges)]);
      }
    }
    for (int i = 0; k % 3 == 2 && i < 64; ++i) {
      bytes[static_cast<qsizetype>(rng() % 8096)] = static_cast<char>(rng() >> 24);
    }
    bytes[8096] = static_cast<char>(k % 4);
    files << path(("image" + std::to_string(k) + ".kvr").c_str());
    writeFile(files.back(), bytes);
  }
  QList<QByteArray> lazily;
  for (const QString& file : files) {
    lazily << writtenAfterOpen(window(), file);
  }
  window().buildAllPages();
  for (qsizetype i = 0; i < files.size(); ++i) {
    EXPECT_EQ(writtenAfterOpen(window(), files[i]), lazily[i]) << files[i].toStdString();
  }
}

TEST_F(FileActions, TooShortFileIsReportedAndChangesNothing) {
  auto* entryA = find<SpinField>("SpinEdit2");
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.suffix);
    const QString shortFile = path("short.") + k.suffix;
    writeFile(shortFile, QByteArray(static_cast<int>(k.size - 1), '\x55'));
    entryA->setValue(77);  // on screen only, not yet written back
    const image::ConfigImage before = window().configImage();
    const events::EventBuffer eventsBefore = window().eventBuffer();
    answers << shortFile;
    closeNextModal();
    (window().*k.open)();
    EXPECT_TRUE(modalText.contains(QStringLiteral("short.") + k.suffix)) << modalText.toStdString();
    EXPECT_EQ(window().configImage(), before);
    EXPECT_EQ(window().eventBuffer(), eventsBefore);
    EXPECT_EQ(entryA->value(), 77);
  }
  EXPECT_TRUE(window().configFile().isEmpty());
}

// A file chosen in /proc leaves no trace: the next dialog of that kind starts at home.
TEST_F(FileActions, APseudoFolderIsNoStartFolder) {
  const QString kept = path("eventos.EVM");
  writeFile(kept, QByteArray(2049, '\0'));
  answers << kept << QStringLiteral("/proc/zelvox-none.EVM");
  window().OpenEventsExecute();
  closeNextModal();  // the missing file's error box
  window().OpenEventsExecute();
  window().OpenEventsExecute();
  ASSERT_EQ(askedFolders.size(), 3);
  EXPECT_EQ(askedFolders[0], QDir::homePath());
  EXPECT_EQ(askedFolders[1], QDir(path("")).canonicalPath());
  EXPECT_EQ(askedFolders[2], QDir::homePath());
}

TEST_F(FileActions, CancelledOpenRendersTheImageAgain) {
  auto* entryA = find<SpinField>("SpinEdit2");
  entryA->setValue(77);
  window().OpenConfigExecute();  // no answer: cancelled
  EXPECT_EQ(entryA->value(), 30);
}

TEST_F(FileActions, SaveStopsOnAnInvalidAccountAndNamesIt) {
  auto* account = find<AccountEdit>("MaskEdit1");
  account->setAccount(QStringLiteral("1G00"));
  const QString file = path("never.KVR");
  answers << file;
  closeNextModal();
  window().SaveConfigExecute();
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(askedKinds.isEmpty());  // no file dialog for a configuration that cannot be built
  EXPECT_FALSE(modalText.isEmpty());
  EXPECT_TRUE(account->hasFocus() ||
              window().pageControl()->currentWidget()->isAncestorOf(account));
}

TEST_F(FileActions, OpenedModelIsSelectedAndShapesThePages) {
  image::ConfigImage img = window().configImage();
  img.model = 3;
  QByteArray bytes(reinterpret_cast<const char*>(img.bytes.data()),
                   static_cast<qsizetype>(img.bytes.size()));
  bytes.append(static_cast<char>(img.model));
  const QString file = path("ne.kvr");  // lower-case extension opens as well
  writeFile(file, bytes);
  answers << file;
  window().OpenConfigExecute();
  EXPECT_EQ(window().editorState().RadioGroup_modelo_KVR, 3);
  QTabWidget* pages = window().pageControl();
  EXPECT_TRUE(pages->isTabVisible(pages->indexOf(find<QWidget>("TBSGPRS"))));
  EXPECT_EQ(pages->currentIndex(), 0);
}

// A file named on the command line opens as its open action opens it.
TEST_F(FileActions, CommandLineFileOpensAsTheOpenActionWould) {
  const struct {
    const char* suffix;  // as written on the command line
    std::size_t kind;    // index in kKinds
    const char* page;    // brought to the front
  } cases[] = {
      {"KVR", 0, "TabSheet2"}, {"kvr", 0, "TabSheet2"}, {"EVM", 1, "TabSheet4"},
      {"evm", 1, "TabSheet4"}, {"CEF", 2, "TabSheet8"}, {"Cef", 2, "TabSheet8"},
  };
  for (const auto& c : cases) {
    const Kind& k = kKinds[c.kind];
    SCOPED_TRACE(c.suffix);
    // A file saved by the window, with one byte changed where the program keeps it.
    const QString saved = path("saved.") + QString::fromLatin1(k.suffix);
    answers << saved;
    (window().*k.save)();
    QByteArray bytes = contents(saved);
    bytes[7] = static_cast<char>(bytes[7] ^ 0x01);
    const QString given = path("given.") + QString::fromLatin1(c.suffix);
    writeFile(given, bytes);
    window().pageControl()->setCurrentIndex(1);
    window().openFile(given);
    EXPECT_EQ(k.held(window()), bytes.left(k.heldSize));
    EXPECT_EQ(window().pageControl()->currentWidget()->objectName(),
              QString::fromLatin1(c.page));
  }
  EXPECT_EQ(window().configFile(), path("given.kvr"));
  EXPECT_TRUE(askedKinds.size() == 6);  // only the saves asked for a name
}

TEST_F(FileActions, CommandLineFileThatCannotOpenIsReportedAsByTheAction) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.suffix);
    const QString shortFile = path("short.") + k.suffix;
    writeFile(shortFile, QByteArray(static_cast<int>(k.size - 1), '\x55'));
    answers << shortFile;
    closeNextModal();
    (window().*k.open)();
    const QString byAction = modalText;
    const image::ConfigImage before = window().configImage();
    const events::EventBuffer eventsBefore = window().eventBuffer();
    closeNextModal();
    window().openFile(shortFile);
    EXPECT_EQ(modalText, byAction);
    EXPECT_EQ(window().configImage(), before);
    EXPECT_EQ(window().eventBuffer(), eventsBefore);
  }
  // Neither a missing file nor another kind of file changes anything.
  for (const char* name : {"absent.KVR", "notes.txt", "noextension"}) {
    SCOPED_TRACE(name);
    const image::ConfigImage before = window().configImage();
    if (QString::fromLatin1(name).endsWith(QLatin1String(".txt"))) {
      writeFile(path(name), QByteArray(8097, '\0'));
    }
    modalText.clear();
    closeNextModal();
    window().openFile(path(name));
    EXPECT_TRUE(modalText.contains(QString::fromLatin1(name))) << modalText.toStdString();
    EXPECT_EQ(window().configImage(), before);
  }
  EXPECT_TRUE(window().configFile().isEmpty());
  EXPECT_TRUE(askedKinds.size() == 3);
}

TEST(FileDialogs, EachActionShowsItsNamedDialog) {
  QTemporaryDir dir;
  MainWindow::Options options;  // the real file dialogs
  options.settingsPath = dir.filePath(QStringLiteral("settings2000.ini"));
  ProgramWindows program(options);
  MainWindow& w = program.main();
  w.show();
  const struct {
    const char* trigger;
    bool isAction;
    const char* dialog;
    QFileDialog::AcceptMode mode;
    const char* title;
  } cases[] = {
      {"OpenEvents", true, "DlgOpenEvents", QFileDialog::AcceptOpen, "Abrir eventos"},
      {"SaveEvents", true, "DlgSaveEvents", QFileDialog::AcceptSave, "Salvar eventos"},
      {"Button6", false, "DlgOpenCustom", QFileDialog::AcceptOpen, "Abrir códigos de eventos"},
      {"Button1", false, "DlgSaveCustom", QFileDialog::AcceptSave, "Salvar códigos de eventos"},
      {"OpenConfig", true, "", QFileDialog::AcceptOpen, "Abrir configuração"},
      {"SaveConfig", true, "", QFileDialog::AcceptSave, "Salvar configuração"},
  };
  for (const auto& c : cases) {
    QString shown;
    QString title;
    QString folder;
    bool namesOnly = false;
    int mode = -1;
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
      if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        shown = d->objectName();
        mode = d->acceptMode();
        title = d->windowTitle();
        folder = d->directory().absolutePath();
        namesOnly = dynamic_cast<const NameOnlyIconProvider*>(d->iconProvider()) != nullptr;
        d->reject();
      }
    });
    if (c.isAction) {
      w.action(QString::fromLatin1(c.trigger))->trigger();
    } else {
      qobject_cast<QPushButton*>(w.pageWidget(QString::fromLatin1(c.trigger)))->click();
    }
    EXPECT_EQ(mode, c.mode) << c.trigger;
    EXPECT_EQ(shown, QString::fromLatin1(c.dialog)) << c.trigger;
    EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.trigger;
    EXPECT_EQ(folder, QDir::homePath()) << c.trigger;
    EXPECT_TRUE(namesOnly) << c.trigger;
  }
}

// A dialog starts in the last folder only when that is an ordinary folder; the kernel's
// pseudo file systems, a file, a vanished folder or a link into /proc give the home folder.
TEST(FileDialogs, StartInTheLastFolderOnlyWhenItIsAnOrdinaryOne) {
  QTemporaryDir dir;
  const QString home = QDir::homePath();
  const QString folder = QDir(dir.path()).canonicalPath();
  writeFile(dir.filePath(QStringLiteral("a.KVR")), "x");
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self"), dir.filePath(QStringLiteral("proc"))));
  const struct {
    QString last;
    QString start;
  } cases[] = {
      {dir.path(), folder},
      {QString(), home},
      {QStringLiteral("/proc"), home},
      {QStringLiteral("/proc/self/fd"), home},
      {QStringLiteral("/sys/kernel"), home},
      {QStringLiteral("/dev"), home},
      {QStringLiteral("/dev/pts"), home},
      {dir.filePath(QStringLiteral("a.KVR")), home},
      {dir.filePath(QStringLiteral("gone")), home},
      {dir.filePath(QStringLiteral("proc")), home},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dialogStartFolder(c.last), c.start) << c.last.toStdString();
  }
}

// The dialogs' icons and type texts come from names alone: a file whose bytes look like
// another format is still typed by its name, and device files are never opened.
TEST(FileDialogs, IconsAndTypesFromNamesOnly) {
  QTemporaryDir dir;
  writeFile(dir.filePath(QStringLiteral("loja.KVR")), "%PDF-1.4\n");
  writeFile(dir.filePath(QStringLiteral("notas")), "\x89PNG\r\n\x1a\n");
  const NameOnlyIconProvider icons;
  const struct {
    QString path;
    QString type;
  } cases[] = {
      {dir.filePath(QStringLiteral("loja.KVR")), QStringLiteral("Arquivo KVR")},
      {dir.filePath(QStringLiteral("notas")), QStringLiteral("Arquivo")},
      {dir.path(), QStringLiteral("Pasta")},
      {QStringLiteral("/dev/zero"), QStringLiteral("Arquivo")},
  };
  for (const auto& c : cases) {
    const QFileInfo info(c.path);
    EXPECT_EQ(icons.type(info), c.type) << c.path.toStdString();
    EXPECT_FALSE(icons.icon(info).isNull()) << c.path.toStdString();
  }
}

}  // namespace
}  // namespace zelvox::ui::testing
