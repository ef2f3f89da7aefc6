#include "ui/grids/grid_set.h"

#include <QCheckBox>
#include <QLayout>
#include <QWidget>

#include <string_view>

#include "image/field_catalogue.h"
#include "ui/grids/codes_grid.h"
#include "ui/grids/events_grid.h"
#include "ui/grids/name_grid.h"
#include "ui/grids/pass_grid.h"
#include "ui/grids/phones_grid.h"
#include "ui/grids/zones_grid.h"

namespace zelvox::ui::grids {
namespace {

// Puts `grid` where `placeholder` sits: in its place in the layout, else over its geometry.
template <typename Grid>
Grid* place(QWidget* placeholder, Grid* grid) {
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

// Makes the grid of `slot` by `make` when it is not made yet and `page` holds its
// placeholder (the widget of that object name). True when it was made.
template <typename Grid, typename Make>
bool placeInto(QWidget& page, const char* name, Grid*& slot, Make make) {
  if (slot) {
    return false;
  }
  QWidget* placeholder = page.findChild<QWidget*>(QString::fromLatin1(name));
  if (!placeholder) {
    return false;
  }
  slot = place(placeholder, make());
  return true;
}

// A grid with no place under `pages`: a hidden child of it.
template <typename Grid, typename Make>
void makeHidden(QWidget& pages, Grid*& slot, Make make) {
  if (!slot) {
    slot = make();
    slot->setParent(&pages);
    slot->hide();
  }
}

}  // namespace

GridSet* GridSet::install(QWidget& pages, image::EditorState& state, image::ConfigImage& image) {
  auto* set = new GridSet(pages, state, image);
  set->placeUnder(pages);
  makeHidden(pages, set->pass_, [&] { return new PassGrid(state); });
  makeHidden(pages, set->zones_, [&] { return new ZonesGrid(state); });
  makeHidden(pages, set->phones_, [&] { return new PhonesGrid(state); });
  for (int i = 0; i < kNameGridCount; ++i) {
    makeHidden(pages, set->names_[static_cast<std::size_t>(i)],
               [&] { return new NameGrid(state, nameGridKind(i)); });
  }
  makeHidden(pages, set->events_, [] { return new EventsGrid; });
  makeHidden(pages, set->codes_, [&] { return new CodesGrid(image); });
  return set;
}

GridSet* GridSet::create(QWidget& pages, image::EditorState& state, image::ConfigImage& image) {
  return new GridSet(pages, state, image);
}

GridSet::GridSet(QWidget& pages, image::EditorState& state, image::ConfigImage& image)
    : QObject(&pages), pages_(pages), state_(state), image_(image) {
  setObjectName(QStringLiteral("ConfigGrids"));
}

void GridSet::placeUnder(QWidget& page) {
  if (placeInto(page, "PassGrid", pass_, [this] { return new PassGrid(state_); })) {
    pass_->refresh();
    // The six-digit option changes how codes are shown and edited at once; the
    // record takes the box's state only when the editors are read back.
    const std::string_view sixName = image::sixDigitCodesField().name;
    if (auto* six = pages_.findChild<QCheckBox*>(
            QString::fromLatin1(sixName.data(), static_cast<qsizetype>(sixName.size())))) {
      pass_->setSixDigitCodes(six->isChecked());
      connect(six, &QCheckBox::toggled, pass_, &PassGrid::setSixDigitCodes);
    }
  }
  if (placeInto(page, "ZonesGrid", zones_, [this] { return new ZonesGrid(state_); })) {
    zones_->refresh();
  }
  if (placeInto(page, "PhonesGrid", phones_, [this] { return new PhonesGrid(state_); })) {
    phones_->refresh();
  }
  for (int i = 0; i < kNameGridCount; ++i) {
    const NameGridKind& kind = nameGridKind(i);
    NameGrid*& grid = names_[static_cast<std::size_t>(i)];
    if (placeInto(page, kind.objectName, grid, [&] { return new NameGrid(state_, kind); })) {
      grid->refresh();
    }
  }
  placeInto(page, "EventsGrid", events_, [] { return new EventsGrid; });
  if (placeInto(page, "CodesGrid", codes_, [this] { return new CodesGrid(image_); })) {
    codes_->showCodes();
  }
}

void GridSet::showEditorState() {
  if (pass_) {
    pass_->refresh();
  }
  if (zones_) {
    zones_->refresh();
  }
  if (phones_) {
    phones_->refresh();
  }
  showNames();
}

void GridSet::showNames() {
  for (NameGrid* grid : names_) {
    if (grid) {
      grid->refresh();
    }
  }
}

void GridSet::commitEditors() {
  const auto close = [](auto* grid) {
    if (grid) {
      grid->closeCellEditor();
    }
  };
  close(pass_);
  close(zones_);
  close(phones_);
  for (NameGrid* grid : names_) {
    close(grid);
  }
  close(codes_);
}

}  // namespace zelvox::ui::grids
