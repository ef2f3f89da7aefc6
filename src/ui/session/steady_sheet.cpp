#include "ui/session/steady_sheet.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace zelvox::ui::session {

SteadySheet::SteadySheet(QWidget& page) : QObject(&page), page_(page) {
  page_.installEventFilter(this);
  watchViewport();
}

void SteadySheet::watchViewport() {
  if (viewport_) {
    viewport_->removeEventFilter(this);
    viewport_ = nullptr;
  }
  laidOutBy_.reset();
  QWidget* parent = page_.parentWidget();
  auto* area = parent ? qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
  if (area && area->viewport() == parent) {
    viewport_ = parent;
    // Installed after the area's own filter, so it sees the requests first.
    viewport_->installEventFilter(this);
  }
}

SteadySheet::Constraints SteadySheet::constraints() const {
  const QLayout* layout = page_.layout();
  return {page_.sizeHint(),
          page_.minimumSizeHint(),
          page_.minimumSize(),
          page_.maximumSize(),
          page_.sizePolicy(),
          layout ? layout->hasHeightForWidth() : page_.sizePolicy().hasHeightForWidth()};
}

bool SteadySheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &page_ && event->type() == QEvent::ParentChange) {
    watchViewport();
  } else if (viewport_ && watched == viewport_ && event->type() == QEvent::LayoutRequest) {
    Constraints now = constraints();
    // A height that follows the width can change with no hint changing: always let it through.
    if (laidOutBy_ == now && !now.heightForWidth) {
      return true;
    }
    laidOutBy_ = std::move(now);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace zelvox::ui::session
