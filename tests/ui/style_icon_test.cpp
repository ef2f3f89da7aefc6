// The icons that read their pictures late (the style's icons a size at a time, the product
// picture on first use) look exactly like the icons made at once.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

#include "ui/style_icon.h"
#include "ui/ui_resources.h"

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

// Every size a toolbar, a menu, a window list or a large desktop setting asks for, in every
// mode, at the pixel ratios of ordinary and scaled screens; pixmaps asked directly and painted.
void expectSameIcon(const QIcon& lazy, const QIcon& own, const char* name) {
  ASSERT_FALSE(lazy.isNull()) << name;
  EXPECT_EQ(lazy.availableSizes(), own.availableSizes()) << name;
  for (int side : {8, 12, 16, 20, 22, 24, 28, 32, 40, 48, 64, 96, 128, 200}) {
    const QSize size(side, side);
    EXPECT_EQ(lazy.actualSize(size), own.actualSize(size)) << name << " " << side;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
      for (qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        const QPixmap a = lazy.pixmap(size, ratio, mode);
        const QPixmap b = own.pixmap(size, ratio, mode);
        EXPECT_EQ(a.size(), b.size()) << name << " " << side << " mode " << mode << " x" << ratio;
        EXPECT_EQ(a.devicePixelRatio(), b.devicePixelRatio()) << name << " " << side;
        EXPECT_TRUE(a.toImage() == b.toImage())
            << name << " " << side << " mode " << mode << " x" << ratio;
        EXPECT_TRUE(painted(lazy, size, ratio, mode) == painted(own, size, ratio, mode))
            << name << " painted " << side << " mode " << mode << " x" << ratio;
      }
    }
  }
}

class StyleIcon : public ::testing::TestWithParam<const char*> {};

TEST_P(StyleIcon, GivesThePixmapsOfTheStylesOwnIcon) {
  std::unique_ptr<QStyle> style(QStyleFactory::create(QString::fromLatin1(GetParam())));
  ASSERT_TRUE(style);
  for (const IconCase& c : kIcons) {
    expectSameIcon(styleIcon(*style, c.which), style->standardIcon(c.which), c.name);
  }
}

// Fusion reads its image files; other styles give their own icon unchanged.
INSTANTIATE_TEST_SUITE_P(Styles, StyleIcon, ::testing::Values("Fusion", "Windows"));

// An icon made on first use outlives the style it was asked of: the application's style
// makes it then.
TEST(StyleIcon, MadeAfterItsStyleIsGoneComesFromTheApplicationsStyle) {
  std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
  ASSERT_TRUE(style);
  for (QStyle::StandardPixmap which : {QStyle::SP_DriveNetIcon, QStyle::SP_MessageBoxInformation}) {
    const QIcon icon = styleIcon(*style, which);
    style.reset();
    const QIcon own = QApplication::style()->standardIcon(which);
    EXPECT_TRUE(icon.pixmap(24).toImage() == own.pixmap(24).toImage()) << which;
    style.reset(QStyleFactory::create(QStringLiteral("Fusion")));
  }
}

// The window icon parses the product picture on first use, and gives its pixmaps then.
TEST(ProductIcon, GivesThePixmapsOfThePictureReadAtOnce) {
  registerUiResources();
  expectSameIcon(productIcon(), QIcon(productPicturePath()), "product");
  // A copy taken before any use (as a window hands its icon on) draws the same.
  const QIcon unused = productIcon();
  const QIcon copy = unused;
  EXPECT_TRUE(copy.pixmap(48).toImage() == QIcon(productPicturePath()).pixmap(48).toImage());
}

}  // namespace
}  // namespace zelvox::ui
