/*
 * Gives the whole page to one placeholder, to be found as EventsGrid.
 */
#include "ui/events_page.h"

#include <QVBoxLayout>

#include "ui/form_helpers.h"

namespace zelvox::ui {

EventsPage::EventsPage(QWidget* parent) : QWidget(parent) {
  (new QVBoxLayout(this))->addWidget(form::gridPlaceholder("EventsGrid"));
}

}  // namespace zelvox::ui
