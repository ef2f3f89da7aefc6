// The style's icons read a size at a time look exactly like the style's own icons.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

#include "ui/style_icon.h"

namespace zelvox::ui {
namespace {

struct IconCase {
  QStyle::StandardPixmap which;
  const char* name;
};

constexpr IconCase kIcons[] = {
    {QStyle::SP_DialogOpenButton, "open"},
    {QStyle::SP_DialogSaveButton, "save"},
    {QStyle::SP_DialogCloseButton, "close"},
    {QStyle::SP_FileDialogDetailedView, "detailed view"},
    {QStyle::SP_FileDialogContentsView, "contents view"},
    {QStyle::SP_ArrowUp, "up"},
    {QStyle::SP_ArrowDown, "down"},
    {QStyle::SP_BrowserStop, "stop"},
    {QStyle::SP_DriveNetIcon, "network drive"},
    {QStyle::SP_MessageBoxInformation, "information"},
};

QImage painted(const QIcon& icon, QSize size, qreal ratio, QIcon::Mode mode) {
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, QRect(QPoint(0, 0), size), Qt::AlignCenter, mode);
  return image;
}

class StyleIcon : public ::testing::TestWithParam<const char*> {};

// Every size a toolbar, a menu or a large desktop setting asks for, in every mode, at the
// pixel ratios of ordinary and scaled screens; pixmaps asked directly and painted.
TEST_P(StyleIcon, GivesThePixmapsOfTheStylesOwnIcon) {
  std::unique_ptr<QStyle> style(QStyleFactory::create(QString::fromLatin1(GetParam())));
  ASSERT_TRUE(style);
  for (const IconCase& c : kIcons) {
    const QIcon own = style->standardIcon(c.which);
    const QIcon lazy = styleIcon(*style, c.which);
    ASSERT_FALSE(lazy.isNull()) << c.name;
    EXPECT_EQ(lazy.availableSizes(), own.availableSizes()) << c.name;
    for (int side : {8, 12, 16, 20, 22, 24, 28, 32, 40, 48, 64, 96, 128, 200}) {
      const QSize size(side, side);
      EXPECT_EQ(lazy.actualSize(size), own.actualSize(size)) << c.name << " " << side;
      for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
          const QPixmap a = lazy.pixmap(size, ratio, mode);
          const QPixmap b = own.pixmap(size, ratio, mode);
          EXPECT_EQ(a.size(), b.size())
              << c.name << " " << side << " mode " << mode << " x" << ratio;
          EXPECT_EQ(a.devicePixelRatio(), b.devicePixelRatio()) << c.name << " " << side;
          EXPECT_TRUE(a.toImage() == b.toImage())
              << c.name << " " << side << " mode " << mode << " x" << ratio;
          EXPECT_TRUE(painted(lazy, size, ratio, mode) == painted(own, size, ratio, mode))
              << c.name << " painted " << side << " mode " << mode << " x" << ratio;
        }
      }
    }
  }
}

// Fusion reads its image files; other styles give their own icon unchanged.
INSTANTIATE_TEST_SUITE_P(Styles, StyleIcon, ::testing::Values("Fusion", "Windows"));

}  // namespace
}  // namespace zelvox::ui
