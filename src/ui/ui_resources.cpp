#include "ui/ui_resources.h"

#include <QFile>
#include <QIconEngine>
#include <QtGlobal>

#include <optional>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initUiResourceFile() {
  Q_INIT_RESOURCE(ui);
}

namespace zelvox::ui {

namespace {

// Hands every request to QIcon(path), made on the first request that needs the picture.
class FirstUseIconEngine final : public QIconEngine {
 public:
  explicit FirstUseIconEngine(QString path) : path_(std::move(path)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, 1.0, mode, state);
  }
  // `size` is in device pixels; QIcon sets the ratio of what this returns.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal /*scale*/) override {
    return pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  // A compiled-in resource: present or not, without reading it.
  bool isNull() override { return icon_ ? icon_->isNull() : !QFile::exists(path_); }
  QString key() const override { return QStringLiteral("zelvox.first-use"); }
  QIconEngine* clone() const override { return new FirstUseIconEngine(*this); }

 private:
  const QIcon& icon() {
    if (!icon_) {
      icon_.emplace(path_);
    }
    return *icon_;
  }

  QString path_;
  std::optional<QIcon> icon_;
};

}  // namespace

void registerUiResources() {
  static const bool once = [] {
    initUiResourceFile();
    return true;
  }();
  (void)once;
}

QIcon productIcon() {
  registerUiResources();
  return QIcon(new FirstUseIconEngine(productPicturePath()));
}

}  // namespace zelvox::ui
