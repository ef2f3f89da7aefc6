#include "ui/style_icon.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "ui/first_use_icon.h"

namespace zelvox::ui {

namespace {

// The image files of the style's standard icons that have several sizes, as the style
// adds them (name-size.png).
struct StyleFiles {
  QStyle::StandardPixmap which;
  std::string_view name;
  std::array<int, 3> sizes;  // 0: none
};
constexpr std::array<StyleFiles, 8> kStyleFiles{{
    {QStyle::SP_DialogOpenButton, "standardbutton-open", {16, 32, 128}},
    {QStyle::SP_DialogSaveButton, "standardbutton-save", {16, 32, 128}},
    {QStyle::SP_DialogCloseButton, "standardbutton-close", {16, 32, 128}},
    {QStyle::SP_FileDialogDetailedView, "viewdetailed", {16, 32, 128}},
    {QStyle::SP_FileDialogContentsView, "filecontents", {16, 32, 128}},
    {QStyle::SP_ArrowUp, "up", {16, 32, 128}},
    {QStyle::SP_ArrowDown, "down", {16, 32, 128}},
    {QStyle::SP_BrowserStop, "stop", {24, 32, 0}},
}};

constexpr std::string_view kStyleImages = ":/qt-project.org/styles/commonstyle/images/";

struct SizedFile {
  QString path;
  QSize size;
};

// An icon of square image files of known sizes, each read when a pixmap is first asked of
// it. A request is answered by the file Qt's own pixmap icon would pick among all of them
// (the smallest at least as large as the request, else the largest), through an icon that
// holds that file alone: the scaling, the disabled and selected looks and their caching are
// Qt's, as for the style's icon.
class SizedFilesEngine final : public QIconEngine {
 public:
  explicit SizedFilesEngine(std::vector<SizedFile> files)
      : files_(std::move(files)), icons_(files_.size()) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPaintDevice* device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    iconFor(rect.size() * ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return iconFor(size).pixmap(size, 1.0, mode, state);
  }

  // `size` is in device pixels; the caller sets the pixmap's ratio.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal /*scale*/) override {
    return pixmap(size, mode, state);
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    QSize actual = files_[pick(size)].size;
    if (actual.width() > size.width() || actual.height() > size.height()) {
      actual.scale(size, Qt::KeepAspectRatio);
    }
    return actual;
  }

  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    QList<QSize> sizes;
    if (mode == QIcon::Normal && state == QIcon::Off) {
      for (const SizedFile& f : files_) {
        sizes.append(f.size);
      }
    }
    return sizes;
  }

  bool isNull() override { return files_.empty(); }
  QIconEngine* clone() const override { return new SizedFilesEngine(*this); }

 private:
  static qint64 area(const QSize& s) { return qint64(s.width()) * s.height(); }

  std::size_t pick(const QSize& size) const {
    const qint64 wanted = area(size);
    std::size_t best = 0;
    for (std::size_t i = 1; i < files_.size(); ++i) {
      const qint64 a = area(files_[i].size);
      const qint64 b = area(files_[best].size);
      if (std::min(a, b) >= wanted ? a < b : a > b) {
        best = i;
      }
    }
    return best;
  }

  const QIcon& iconFor(const QSize& size) {
    const std::size_t i = pick(size);
    if (icons_[i].isNull()) {
      icons_[i].addFile(files_[i].path, files_[i].size);
    }
    return icons_[i];
  }

  std::vector<SizedFile> files_;
  std::vector<QIcon> icons_;  // one per file, read on first use
};

}  // namespace

QIcon styleIcon(const QStyle& style, QStyle::StandardPixmap which) {
  // Fusion takes these icons from its image files unless the desktop names an icon theme.
  const bool ownFiles = style.name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 &&
                        QIcon::themeName().isEmpty();
  const auto* entry = std::find_if(kStyleFiles.begin(), kStyleFiles.end(),
                                   [which](const StyleFiles& f) { return f.which == which; });
  if (!ownFiles) {
    return style.standardIcon(which);
  }
  if (entry == kStyleFiles.end()) {
    // An icon of one image file, which the style reads as soon as its icon is made: made when
    // first drawn instead (an icon of a menu that is not open costs nothing at start). Should
    // the style be gone by then, the application's style gives it.
    const QPointer<const QStyle> maker(&style);
    return firstUseIcon([maker, which] {
      return (maker ? maker.data() : QApplication::style())->standardIcon(which);
    });
  }
  std::vector<SizedFile> files;
  for (int size : entry->sizes) {
    if (size == 0) {
      continue;
    }
    const QString path = QLatin1String(kStyleImages.data(), qsizetype(kStyleImages.size())) +
                         QLatin1String(entry->name.data(), qsizetype(entry->name.size())) +
                         QStringLiteral("-%1.png").arg(size);
    if (!QFile::exists(path)) {
      return style.standardIcon(which);
    }
    files.push_back({path, QSize(size, size)});
  }
  return QIcon(new SizedFilesEngine(std::move(files)));
}

}  // namespace zelvox::ui
