/*
 * Builds a page that lays six captioned groups, each holding a grid placeholder, into one grid
 * layout and puts two buttons below them. All the work happens in the constructor, driven by two
 * parallel tables. The buttons do no work themselves: a click triggers the caller's action, and
 * that action's enabled state drives the button.
 */
#include "ui/messages_page.h"

#include <QAction>
#include <QGridLayout>
#include <QPushButton>

#include "messages/name_grid_texts.h"
#include "ui/grids/cp1252.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

MessagesPage::MessagesPage(QAction* downloadMessages, QAction* sendMessages, QWidget* parent)
    : QWidget(parent) {
  const messages::NameGridTexts names = messages::initialNameGridTexts();
  struct Grid {
    const char* group;
    const char* grid;
    const messages::NameGrid* texts;
  };
  const Grid grids[] = {
      {"GBNameZones", "SGNameZones", &names.SGNameZones},
      {"GBNameUsers", "SGNameUsers", &names.SGNameUsers},
      {"GBNameDevices", "SGNameDevices", &names.SGNameDevices},
      {"GBNamePanicSF", "SGNamePanicSF", &names.SGNamePanicSF},
      {"GBNameFireSF", "SGNameFireSF", &names.SGNameFireSF},
      {"GBNamePGM", "SGNamePGM", &names.SGNamePGM},
  };
  // Zones and users in tall columns, the three short lists stacked beside them.
  struct Place {
    int row, column, rowSpan;
  };
  // Paired with grids by index, so both tables need the same order and length. SGNamePanicSF, at
  // index 3, lands in row 1 of column 2.
  const Place places[] = {{0, 0, 3}, {0, 1, 3}, {0, 2, 1}, {1, 2, 1}, {2, 2, 1}, {0, 3, 1}};
  auto* layout = new QGridLayout(this);
  for (std::size_t i = 0; i < std::size(grids); ++i) {
    const Grid& g = grids[i];
    QGroupBox* box = form::group(g.group, "");
    box->setTitle(fromCp1252(g.texts->caption));
    (new QVBoxLayout(box))->addWidget(form::gridPlaceholder(g.grid));
    layout->addWidget(box, places[i].row, places[i].column, places[i].rowSpan, 1);
    if (std::string_view(g.grid) == "SGNamePGM") {
      box->setVisible(false);  // the panel's PGM names are not edited here
    }
  }
  // Spans columns 0 to 2, leaving out column 3, which holds only the hidden group.
  const int column = 3;

  auto button = [](const char* name, std::string_view caption, QAction* action) {
    auto* b = form::named(new QPushButton(form::text(caption)), name);
    QObject::connect(b, &QPushButton::clicked, action, &QAction::trigger);
    // The changed signal reports later changes only, so the state is also copied once below. Both
    // actions must be non-null.
    QObject::connect(action, &QAction::changed, b,
                     [b, action] { b->setEnabled(action->isEnabled()); });
    b->setEnabled(action->isEnabled());
    return b;
  };
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(button("BtnDwnloadMsgs", "Baixar mensagens", downloadMessages));
  buttons->addWidget(button("Button7", "Enviar Mensagens", sendMessages));
  layout->addLayout(buttons, 3, 0, 1, column);
}

}  // namespace zelvox::ui
