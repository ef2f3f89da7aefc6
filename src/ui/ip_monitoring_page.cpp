/*
 * Arranges existing field editors on a page: one group box per server, then the page's first
 * ungrouped field, with the stretch below. The widgets come from FieldEditors, and this code
 * decides just their places.
 */
#include "ui/ip_monitoring_page.h"

#include <QAbstractButton>
#include <QGridLayout>

#include "ui/field_editors.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

IpMonitoringPage::IpMonitoringPage(FieldEditors& f, QWidget* parent) : QWidget(parent) {
  auto* v = new QVBoxLayout(this);
  for (const char* server : {"GBServer1", "GBServer2"}) {
    // Entries in order: the enabling box, the by-name/by-address pair, the
    // address, the host name and the port.
    const auto e = FieldEditors::entries(server);
    // The indexes below rely on the entry order listed above and on five entries per server.
    QGroupBox* g = FieldEditors::emptyGroupBox(server);
    auto* grid = new QGridLayout(g);
    grid->addWidget(f.editor(*e[0]), 0, 0, 1, 4);
    // The two buttons of entry 1 are split over the rows: the off button stands beside the
    // address, the editor beside the host name.
    grid->addWidget(f.offButton(*e[1]), 1, 0);
    grid->addWidget(f.editor(*e[2]), 1, 1);
    grid->addWidget(f.label(*e[4]), 1, 2, Qt::AlignRight);
    grid->addWidget(f.editor(*e[4]), 1, 3);
    grid->addWidget(f.editor(*e[1]), 2, 0);
    grid->addWidget(f.editor(*e[3]), 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    v->addWidget(g);
  }
  v->addWidget(f.editor(*FieldEditors::ungrouped(image::PageId::MonitoramentoIp).front()));
  v->addStretch(1);
}

}  // namespace zelvox::ui
