// GoogleTest main for the widget tests: the widgets need a QApplication.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Test discovery runs this binary without the test environment: the widgets
  // never need a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Downloads are kept in the panel archive below XDG_DATA_HOME: never in the real home.
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  QApplication app(argc, argv);
  // A combo box list ignores a release that follows its opening within the
  // double-click interval; keep that wait short for the scripted mouse.
  QApplication::setDoubleClickInterval(20);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
