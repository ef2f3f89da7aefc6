#pragma once

// A started program (all seven windows) with its settings in a temporary
// folder and a file chooser that answers from a queue instead of showing a
// dialog. Modal boxes the window raises are closed by closeNextModal().
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "ui/main_window.h"
#include "ui/program_windows.h"

namespace zelvox::ui::testing {

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    MainWindow::Options options;
    options.settingsPath = dir_.filePath(QStringLiteral("settings2000.ini"));
    if (const QByteArray ini = settingsText(); !ini.isEmpty()) {
      QFile file(options.settingsPath);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(ini);
    }
    auto next = [this](QWidget*, const FileKind& kind, const QString& folder) {
      askedKinds.append(kind.suffix);
      askedFolders.append(folder);
      return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    options.files = FileChooser{next, next};
    program_ = std::make_unique<ProgramWindows>(options);
    window().show();
  }

  // Contents of the settings file the program starts with; none by default.
  virtual QByteArray settingsText() const { return {}; }

  MainWindow& window() { return program_->main(); }

  // A widget or action of the window; a page widget's page is built first, as the
  // window builds a page when it is first shown or needed.
  template <typename W>
  W* find(const char* name) {
    const QString objectName = QString::fromLatin1(name);
    W* w = window().findChild<W*>(objectName);
    if (!w) {
      window().pageWidget(objectName);
      w = window().findChild<W*>(objectName);
    }
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  // Closes the next modal box (message box, dialog) once it appears and keeps
  // its text in modalText.
  void closeNextModal() {
    auto* timer = new QTimer(&window());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        modalText.clear();
        for (const QObject* child : modal->findChildren<QObject*>()) {
          const QVariant text = child->property("text");
          if (text.isValid()) {
            modalText += text.toString() + u'\n';
          }
        }
        modal->close();
        timer->deleteLater();
      }
    });
    timer->start();
  }

  QStringList answers;     // file names the chooser returns, in order
  QStringList askedKinds;    // suffix of every file kind asked for
  QStringList askedFolders;  // the folder each ask started in
  QString modalText;
  // A session record a test can give the window in place of a link's:
  // window().setSessionSource(&panel).
  image::PanelSession panel;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<ProgramWindows> program_;
};

}  // namespace zelvox::ui::testing
