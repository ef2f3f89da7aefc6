#include "ui/ethernet_page.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include "ui/editor_bindings.h"
#include "ui/form_helpers.h"
#include "ui/ip_address_edit.h"

namespace zelvox::ui {

using State = image::EditorState;

EthernetPage::EthernetPage(EditorBindings& b, QWidget* parent) : QWidget(parent) {
  QGroupBox* ip = form::group("GBEthIP", " Configurações IP ");
  auto* grid = new QGridLayout(ip);
  auto* dhcp = form::named(new QRadioButton(form::text("Obter endereço IP automaticamente (DHCP)")),
                           "RBDHCPEnabled");
  auto* fixed =
      form::named(new QRadioButton(form::text("Usar as seguintes configurações:")), "RadioButton6");
  auto* choice = new QButtonGroup(ip);
  choice->addButton(dhcp);
  choice->addButton(fixed);
  fixed->setChecked(true);
  b.bind(&State::RBDHCPEnabled, dhcp, fixed);
  grid->addWidget(dhcp, 0, 0, 1, 2);
  grid->addWidget(fixed, 1, 0, 1, 2);

  struct Address {
    const char* name;
    std::string_view caption;
    std::string State::*field;
  };
  const Address addresses[] = {
      {"JvIPLocal", "Endereço IP local:", &State::JvIPLocal},
      {"JvIPSubNetMask", "Máscara de sub-rede:", &State::JvIPSubNetMask},
      {"JvIPGateway", "Gateway:", &State::JvIPGateway},
      {"JvIPDNSServer1", "Servidor DNS 1:", &State::JvIPDNSServer1},
      {"JvIPDNSServer2", "Servidor DNS 2:", &State::JvIPDNSServer2},
  };
  int row = 2;
  for (const Address& a : addresses) {
    auto* edit = form::named(new IpAddressEdit, a.name);
    b.bind(a.field, edit);
    grid->addWidget(form::label(a.caption), row, 0);
    grid->addWidget(edit, row, 1);
    ++row;
  }
  grid->setColumnStretch(2, 1);

  QGroupBox* link = form::group("GBEthLinkTest", " Teste de Link ");
  auto* lh = new QHBoxLayout(link);
  SpinField* test = form::spin("SEEthTestTime", 0, 255, SpinKeyFilter::RestartAt3);
  b.bind(&State::SEEthTestTime, test);
  lh->addWidget(form::label("Transmitir sinal de LINK ETH a cada:"));
  lh->addWidget(test);
  lh->addWidget(form::label("minutos"));
  lh->addStretch(1);

  auto* v = new QVBoxLayout(this);
  v->addWidget(ip);
  v->addWidget(link);
  v->addStretch(1);
}

}  // namespace zelvox::ui
