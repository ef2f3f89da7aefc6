// Texts that fit: at the layout's font and at large desktop fonts the grid columns hold
// their headers and texts, and the toolbars show icons only with their captions as
// tooltips (the tab bar at the window's first size, and every page with the session's Online
// page unscrolled at it, are checked on a real display: tests/ui-session/desktop_test.cpp).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <span>

#include "image/grid_items.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"

namespace zelvox::ui::testing {
namespace {

QStringList texts(std::span<const std::string_view> items) {
  QStringList out;
  for (std::string_view i : items) {
    out << QString::fromUtf8(i.data(), static_cast<qsizetype>(i.size()));
  }
  return out;
}

struct Column {
  const char* grid;
  int column;
  QStringList cellTexts;  // what the column's cells or its choice list show
};

class LayoutFit : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    saved_ = QApplication::font();
    if (GetParam() > 0) {
      QFont f = saved_;
      f.setPointSize(GetParam());
      QApplication::setFont(f);
    }
    MainWindow::Options options;
    options.settingsPath = dir_.filePath(QStringLiteral("settings2000.ini"));
    program_ = std::make_unique<ProgramWindows>(options);
  }
  void TearDown() override {
    program_.reset();
    QApplication::setFont(saved_);
  }

  MainWindow& window() { return program_->main(); }

 private:
  QFont saved_;
  QTemporaryDir dir_;
  std::unique_ptr<ProgramWindows> program_;
};

TEST_P(LayoutFit, GridColumnsHoldTheirHeadersAndTexts) {
  const Column columns[] = {
      {"PassGrid", 2, texts(image::kPartitionRightItems)},
      {"PassGrid", 3, texts(image::kPartitionRightItems)},
      {"PassGrid", 4, texts(image::kArmingItems)},
      {"PassGrid", 0, {QStringLiteral("Config. Remota")}},
      {"ZonesGrid", 3, texts(image::kZoneTypeItems)},
      {"ZonesGrid", 1, texts(image::kZonePartitionItems)},
      {"PhonesGrid", 1, {QStringLiteral(" Monitoramento #1")}},
      {"EventsGrid", 1, {QStringLiteral("24/12/2026 - 03:20:45")}},
      {"EventsGrid", 2, {QString::fromUtf8("Restauração de bateria baixa ou em curto-circuito")}},
  };
  window().show();
  window().buildAllPages();
  for (auto* view : window().findChildren<QTableView*>()) {
    if (view->objectName().isEmpty()) {
      continue;
    }
    const QFontMetrics header(view->horizontalHeader()->font());
    for (int c = 0; c < view->model()->columnCount(); ++c) {
      if (view->isColumnHidden(c)) {
        continue;
      }
      const QString caption = view->model()->headerData(c, Qt::Horizontal).toString();
      EXPECT_GE(view->columnWidth(c), header.horizontalAdvance(caption))
          << view->objectName().toStdString() << " " << caption.toStdString();
    }
  }
  for (const Column& col : columns) {
    auto* view = window().findChild<QTableView*>(QString::fromLatin1(col.grid));
    ASSERT_NE(view, nullptr) << col.grid;
    const QFontMetrics cells(view->font());
    for (const QString& text : col.cellTexts) {
      EXPECT_GT(view->columnWidth(col.column), cells.horizontalAdvance(text))
          << col.grid << " " << text.toStdString();
    }
  }
}

// A column edited with a choice list is as wide as the list's editor, arrow included: columns
// that share a list and columns with lists of their own alike.
TEST_P(LayoutFit, ChoiceColumnsHoldTheirEditors) {
  const Column columns[] = {
      {"ZonesGrid", 1, texts(image::kZonePartitionItems)},
      {"ZonesGrid", 2, texts(image::kYesNoItems)},
      {"ZonesGrid", 3, texts(image::kZoneTypeItems)},
      {"ZonesGrid", 4, texts(image::kYesNoItems)},
      {"ZonesGrid", 8, texts(image::kYesNoItems)},
  };
  window().show();
  window().buildAllPages();
  for (const Column& col : columns) {
    auto* view = window().findChild<QTableView*>(QString::fromLatin1(col.grid));
    ASSERT_NE(view, nullptr) << col.grid;
    QComboBox editor;
    editor.setFont(view->font());
    editor.addItems(col.cellTexts);
    EXPECT_GE(view->columnWidth(col.column), editor.sizeHint().width())
        << col.grid << " " << col.column;
  }
}

TEST_P(LayoutFit, TheStartSizeIsWhatEveryPageAsks) {
  // The window starts with only some pages built; its size is the one all of them ask for.
  const QSize start = window().wantedSize();
  window().buildAllPages();
  const QSize all = window().wantedSize();
  EXPECT_EQ(start.width(), all.width());
  EXPECT_EQ(start.height(), all.height());
}

TEST_P(LayoutFit, ToolbarsShowIconsWithTheirCaptionsAsTooltips) {
  window().show();
  for (const char* name : {"ActionToolBar1", "ActionToolBar2"}) {
    auto* bar = window().findChild<QToolBar*>(QString::fromLatin1(name));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    for (QAction* a : bar->actions()) {
      if (!a->isVisible() || a->isSeparator()) {
        continue;
      }
      auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
      ASSERT_NE(button, nullptr) << a->objectName().toStdString();
      EXPECT_TRUE(button->isVisible()) << "in the overflow: " << a->objectName().toStdString();
      EXPECT_FALSE(a->toolTip().isEmpty()) << a->objectName().toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, LayoutFit, ::testing::Values(0, 12, 16),
                         [](const auto& info) {
                           return info.param == 0 ? std::string("LayoutFont")
                                                  : std::to_string(info.param) + "pt";
                         });

}  // namespace
}  // namespace zelvox::ui::testing
