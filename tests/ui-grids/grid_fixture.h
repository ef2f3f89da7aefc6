#pragma once

// The six configuration pages that hold grids, as the main window builds them
// (a placeholder of the grid's name, the six-digit box on "Senhas"), with the
// real grids installed over a default configuration. Helpers drive the grids
// the way a user does: clicks on cells, keys to the focused widget, picks in
// an open choice list, wheel notches.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "image/default_image.h"
#include "image/editor_sync.h"
#include "ui/grids/grid_set.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace zelvox::ui::grids::testing {

class GridsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    image::DefaultConfiguration def = image::makeDefaultConfiguration();
    image = def.image;
    state = def.state;
    pages = std::make_unique<QTabWidget>();
    auto page = [this](const char* caption, std::initializer_list<const char*> grids) {
      auto* w = new QWidget;
      auto* layout = new QVBoxLayout(w);
      for (const char* name : grids) {
        auto* placeholder = new QTableWidget;
        placeholder->setObjectName(QString::fromLatin1(name));
        layout->addWidget(placeholder);
      }
      pages->addTab(w, QString::fromUtf8(caption));
      return layout;
    };
    page("Senhas", {"PassGrid"})->insertWidget(0, [] {
      auto* box = new QCheckBox(QString::fromUtf8("Senha com 6 dígitos"));
      box->setObjectName(QStringLiteral("ChkBoxSenhaSeisDigitos"));
      return box;
    }());
    page("Zonas", {"ZonesGrid"});
    page("Comunicação", {"PhonesGrid"});
    page("Mensagens", {"SGNameZones", "SGNameUsers", "SGNameDevices", "SGNamePGM", "SGNamePanicSF",
                       "SGNameFireSF"});
    page("Eventos", {"EventsGrid"});
    page("Cód. Eventos", {"CodesGrid"});
    grids = GridSet::install(*pages, state, image);
    grids->showEditorState();
    pages->resize(780, 560);
    pages->show();
    pages->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pages.get()));
  }

  void TearDown() override { pages.reset(); }

  // Brings the page of a grid to the front.
  void showPageOf(QWidget* grid) {
    for (int i = 0; i < pages->count(); ++i) {
      if (pages->widget(i)->isAncestorOf(grid)) {
        pages->setCurrentIndex(i);
      }
    }
    QApplication::processEvents();
  }

  // Model index of grid row r (the header is row 0), column c.
  static QModelIndex cell(QAbstractItemView* view, int row, int column) {
    return view->model()->index(row - 1, column);
  }

  static void click(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QApplication::processEvents();
  }

  static void doubleClick(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }

  // The open cell editor of a grid with the given object name, or null.
  template <typename W>
  static W* openEditor(QAbstractItemView* view, const char* name) {
    for (W* w : view->viewport()->findChildren<W*>(QString::fromLatin1(name))) {
      if (w->isVisible()) {
        return w;
      }
    }
    return nullptr;
  }

  static QWidget* anyOpenEditor(QAbstractItemView* view) {
    for (QWidget* w : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w->isVisible()) {
        return w;
      }
    }
    return nullptr;
  }

  // Keys as the user types them: each goes to the widget that has the focus.
  static void type(const QString& text) {
    for (QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
      } else {  // a character without a key of its own, such as an accented letter
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
      }
    }
    QApplication::processEvents();
  }
  static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    QApplication::processEvents();
  }

  // Opens the list of a choice editor and clicks one of its items. The list
  // ignores a release that follows its opening too closely (it takes it for the
  // end of the click that opened it), so the click is repeated until it lands.
  static void pick(QComboBox* combo, int item) {
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    for (int attempt = 0; attempt < 20 && list->isVisible(); ++attempt) {
      QTest::qWait(30);
      const QRect r = list->visualRect(list->model()->index(item, 0));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 4, r.center().y()));
    }
    QApplication::processEvents();
  }

  // Wheel notches sent to a widget (a grid's viewport or an open editor).
  static void wheel(QWidget* over, int notchesDown) {
    const QPointF at = QRectF(over->rect()).center();
    QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120 * notchesDown),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &event);
    QApplication::processEvents();
  }
  static void wheel(QAbstractItemView* view, int notchesDown) {
    wheel(view->viewport(), notchesDown);
  }

  static QString shown(QAbstractItemView* view, int row, int column) {
    return cell(view, row, column).data(Qt::DisplayRole).toString();
  }

  image::ConfigImage image;
  image::EditorState state;
  std::unique_ptr<QTabWidget> pages;
  GridSet* grids = nullptr;
};

}  // namespace zelvox::ui::grids::testing
