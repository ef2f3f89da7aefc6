#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSizePolicy>

#include <optional>

class QWidget;

namespace zelvox::ui::session {

// A page in a scroll area passes every layout request of its widgets on to the area (a label
// given a new text asks for one), and the area answers each by laying itself out again and
// repainting the whole page, scroll bars and all. SteadySheet, on the viewport the page is
// shown in, lets a request through only when what the area lays the page out by (its size
// hints, limits and policy) changed since the last one: a new text of the same size repaints
// its label alone.
class SteadySheet : public QObject {
 public:
  // Follows `page` into whichever scroll area it is put in; goes with the page.
  explicit SteadySheet(QWidget& page);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Constraints {
    QSize hint;
    QSize minimumHint;
    QSize minimum;
    QSize maximum;
    QSizePolicy policy;
    bool heightForWidth = false;
    bool operator==(const Constraints&) const = default;
  };

  void watchViewport();
  Constraints constraints() const;

  QWidget& page_;
  QPointer<QWidget> viewport_;
  std::optional<Constraints> laidOutBy_;
};

}  // namespace zelvox::ui::session
