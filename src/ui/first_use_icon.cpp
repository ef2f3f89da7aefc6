/*
 * Defers building an icon until its pictures are needed. The QIcon returned owns an engine holding
 * both callables; paint, pixmap and size requests go through one accessor, which runs the maker
 * once and keeps the result.
 */
#include "ui/first_use_icon.h"

#include <QIconEngine>

#include <optional>
#include <utility>

namespace zelvox::ui {

namespace {

class FirstUseIconEngine final : public QIconEngine {
 public:
  FirstUseIconEngine(std::function<QIcon()> make, std::function<bool()> isNull)
      : make_(std::move(make)), isNull_(std::move(isNull)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // The size already counts device pixels, so a ratio above 1.0 would scale it twice.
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
  // Once made, the icon answers for itself; until then the callable, if given, spares the making.
  bool isNull() override { return icon_ || !isNull_ ? icon().isNull() : isNull_(); }
  QString key() const override { return QStringLiteral("zelvox.first-use"); }
  // A copy taken before first use runs the maker again for itself; a later copy carries the icon
  // already made.
  QIconEngine* clone() const override { return new FirstUseIconEngine(*this); }

 private:
  const QIcon& icon() {
    if (!icon_) {
      icon_.emplace(make_());
    }
    return *icon_;
  }

  std::function<QIcon()> make_;
  std::function<bool()> isNull_;
  std::optional<QIcon> icon_;
};

}  // namespace

QIcon firstUseIcon(std::function<QIcon()> make, std::function<bool()> isNull) {
  return QIcon(new FirstUseIconEngine(std::move(make), std::move(isNull)));
}

}  // namespace zelvox::ui
