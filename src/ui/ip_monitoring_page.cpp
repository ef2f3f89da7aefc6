#include "ui/ip_monitoring_page.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include "image/editor_item_lists.h"
#include "ui/editor_bindings.h"
#include "ui/form_helpers.h"
#include "ui/host_name_edit.h"
#include "ui/ip_address_edit.h"

namespace zelvox::ui {

using State = image::EditorState;

IpMonitoringPage::IpMonitoringPage(EditorBindings& b, QWidget* parent) : QWidget(parent) {
  struct Server {
    const char* group;
    std::string_view caption;
    const char* enabledName;
    bool State::*enabled;
    const char* ipButton;
    const char* dnsButton;
    bool State::*byName;
    const char* addressName;
    std::string State::*address;
    const char* hostName;
    std::string State::*host;
    const char* portName;
    int State::*port;
  };
  const Server servers[] = {
      {"GBServer1", " Servidor 1 ", "CBIP1enabled", &State::CBIP1enabled, "RBIP1", "RBDNS1",
       &State::RBDNS1, "JvIPAddress1", &State::JvIPAddress1, "EdtDNSDestino1",
       &State::EdtDNSDestino1, "SEPortaIP1", &State::SEPortaIP1},
      {"GBServer2", " Servidor 2 ", "CBIP2enabled", &State::CBIP2enabled, "RBIP2", "RBDNS2",
       &State::RBDNS2, "JvIPAddress2", &State::JvIPAddress2, "EdtDNSDestino2",
       &State::EdtDNSDestino2, "SEPortaIP2", &State::SEPortaIP2},
  };
  auto* v = new QVBoxLayout(this);
  for (const Server& s : servers) {
    QGroupBox* g = form::group(s.group, s.caption);
    auto* grid = new QGridLayout(g);
    QCheckBox* enabled = form::check(
        s.enabledName, "Habilitar transmissão e recepção de eventos através deste Servidor");
    b.bind(s.enabled, enabled);
    auto* byIp = form::named(new QRadioButton(form::text("IP:")), s.ipButton);
    auto* byName = form::named(new QRadioButton(form::text("DNS:")), s.dnsButton);
    auto* choice = new QButtonGroup(g);
    choice->addButton(byIp);
    choice->addButton(byName);
    byIp->setChecked(true);
    b.bind(s.byName, byName, byIp);
    auto* address = form::named(new IpAddressEdit, s.addressName);
    b.bind(s.address, address);
    auto* host = form::named(new HostNameEdit, s.hostName);
    b.bind(s.host, host);
    SpinField* port = form::spin(s.portName, 1024, 9999, SpinKeyFilter::StopAt4);
    b.bind(s.port, port);
    grid->addWidget(enabled, 0, 0, 1, 4);
    grid->addWidget(byIp, 1, 0);
    grid->addWidget(address, 1, 1);
    grid->addWidget(form::label("Porta:"), 1, 2, Qt::AlignRight);
    grid->addWidget(port, 1, 3);
    grid->addWidget(byName, 2, 0);
    grid->addWidget(host, 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    v->addWidget(g);
  }
  RadioGroup* priority =
      form::radios("RGEthGPRSPrio", "Prioridade na comunicação", image::kLinkPriorityItems, 2);
  b.bind(&State::RGEthGPRSPrio, priority);
  v->addWidget(priority);
  v->addStretch(1);
}

}  // namespace zelvox::ui
