#include "ui/grids/grid_set.h"

#include <QCheckBox>
#include <QLayout>
#include <QWidget>

#include "ui/grids/codes_grid.h"
#include "ui/grids/events_grid.h"
#include "ui/grids/name_grid.h"
#include "ui/grids/pass_grid.h"
#include "ui/grids/phones_grid.h"
#include "ui/grids/zones_grid.h"

namespace zelvox::ui::grids {
namespace {

// Puts `grid` where the widget of the same object name sits under `pages`, or
// parents it to `pages` when there is no such widget.
template <typename Grid>
Grid* place(QWidget& pages, Grid* grid) {
  QWidget* placeholder = pages.findChild<QWidget*>(grid->objectName());
  if (!placeholder) {
    grid->setParent(&pages);
    grid->hide();
    return grid;
  }
  QWidget* parent = placeholder->parentWidget();
  QLayout* layout = parent ? parent->layout() : nullptr;
  // replaceWidget hands back the placeholder's layout item, which is the caller's to delete.
  if (QLayoutItem* old = layout ? layout->replaceWidget(placeholder, grid) : nullptr) {
    delete old;
    grid->setSizePolicy(placeholder->sizePolicy());
  } else {
    grid->setParent(parent);
    grid->setGeometry(placeholder->geometry());
  }
  grid->setVisible(!placeholder->isHidden());
  delete placeholder;
  return grid;
}

}  // namespace

GridSet* GridSet::install(QWidget& pages, image::EditorState& state, image::ConfigImage& image) {
  return new GridSet(pages, state, image);
}

GridSet::GridSet(QWidget& pages, image::EditorState& state, image::ConfigImage& image)
    : QObject(&pages) {
  setObjectName(QStringLiteral("ConfigGrids"));
  pass_ = place(pages, new PassGrid(state));
  zones_ = place(pages, new ZonesGrid(state));
  phones_ = place(pages, new PhonesGrid(state));
  for (int i = 0; i < kNameGridCount; ++i) {
    names_[static_cast<std::size_t>(i)] = place(pages, new NameGrid(state, nameGridKind(i)));
  }
  events_ = place(pages, new EventsGrid);
  codes_ = place(pages, new CodesGrid(image));

  // The six-digit option changes how codes are shown and edited at once; the
  // record takes the box's state only when the editors are read back.
  if (auto* six = pages.findChild<QCheckBox*>(QStringLiteral("ChkBoxSenhaSeisDigitos"))) {
    connect(six, &QCheckBox::toggled, pass_, &PassGrid::setSixDigitCodes);
  }
}

void GridSet::showEditorState() {
  pass_->refresh();
  zones_->refresh();
  phones_->refresh();
  for (NameGrid* grid : names_) {
    grid->refresh();
  }
}

void GridSet::showNames() {
  for (NameGrid* grid : names_) {
    grid->refresh();
  }
}

void GridSet::commitEditors() {
  pass_->closeCellEditor();
  zones_->closeCellEditor();
  phones_->closeCellEditor();
  for (NameGrid* grid : names_) {
    grid->closeCellEditor();
  }
  codes_->closeCellEditor();
}

}  // namespace zelvox::ui::grids
