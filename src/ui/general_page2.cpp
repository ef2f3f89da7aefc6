/*
 * Arranges a wiring selector, a firmware note and two event lists on one page, using editors that
 * come from the shared field editors.
 */
#include "ui/general_page2.h"

#include <QHBoxLayout>

#include "ui/field_editors.h"
#include "ui/form_helpers.h"

namespace zelvox::ui {

GeneralPage2::GeneralPage2(FieldEditors& f, QWidget* parent) : QWidget(parent) {
  // The sensor wiring selector, then the two event lists.
  const auto selectors = FieldEditors::ungrouped(image::PageId::Geral2);
  // front() needs a non-empty list, so the page must have at least one ungrouped field; the same
  // holds for the entries of each group passed to listGroup.
  QWidget* wiring = f.editor(*selectors.front());

  QLabel* note = form::label(
      "As configurações abaixo estão disponíveis apenas na versão 1.3 ou superior das centrais de "
      "alarme. ");
  note->setObjectName(QStringLiteral("LblFirmwareNote"));
  note->setWordWrap(true);

  const QString hint =
      form::text("Os eventos selecionados serão enviados o restante será bloqueado");
  auto listGroup = [&](std::string_view group) {
    QGroupBox* g = FieldEditors::emptyGroupBox(group);
    QWidget* list = f.editor(*FieldEditors::entries(group).front());
    list->setToolTip(hint);
    (new QVBoxLayout(g))->addWidget(list);
    return g;
  };
  auto* lists = new QHBoxLayout;
  lists->addWidget(listGroup("GBEventsOpen"));
  lists->addWidget(listGroup("GBEventsClose"));

  setToolTip(hint);
  auto* v = new QVBoxLayout(this);
  v->addWidget(wiring);
  v->addWidget(note);
  // Stretch 1 gives the lists the height that the selector and the note do not use.
  v->addLayout(lists, 1);
}

}  // namespace zelvox::ui
