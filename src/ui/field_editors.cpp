/*
 * Turns catalogue entries into Qt editors, building each at most once and binding it to the record
 * member its entry points at. Slots are keyed by the entry's address, so callers must pass the
 * catalogue's own objects: a copy would get a second editor. The group builders collect a group's
 * entries in page order, request their widgets through the same slots and hand them to a layout,
 * which gives them a parent. A new editor shows its default until the bindings render a record
 * into it.
 */
#include "ui/field_editors.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

#include "ui/account_edit.h"
#include "ui/editor_bindings.h"
#include "ui/form_helpers.h"
#include "ui/host_name_edit.h"
#include "ui/ip_address_edit.h"

namespace zelvox::ui {
namespace {

using image::EditorKind;
using image::FieldEntry;

// A typing rule without a case of its own ends up as None.
SpinKeyFilter keyFilter(image::SpinTyping typing) {
  switch (typing) {
    case image::SpinTyping::RestartAt1:
      return SpinKeyFilter::RestartAt1;
    case image::SpinTyping::RestartAt2:
      return SpinKeyFilter::RestartAt2;
    case image::SpinTyping::RestartAt3:
      return SpinKeyFilter::RestartAt3;
    case image::SpinTyping::StopAt4:
      return SpinKeyFilter::StopAt4;
  }
  return SpinKeyFilter::None;
}

// Passes the length along, since a string_view need not end in a null character as form::named
// requires.
template <typename W>
W* named(W* widget, std::string_view name) {
  widget->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  return widget;
}

}  // namespace

QWidget* FieldEditors::editor(const FieldEntry& e) {
  Built& b = slot(e);
  // Building again would also bind again, and two editors would then compete for one member in
  // collect.
  if (b.editor)
    return b.editor;
  // The form helpers take a null-terminated name; this copy provides one for the length of the
  // call.
  const std::string nameText(e.name);
  switch (e.editor) {
    case EditorKind::CheckBox: {
      QCheckBox* box = form::check(nameText.c_str(), e.caption);
      bindings_.bind(e.flag, box);
      b.editor = box;
      break;
    }
    case EditorKind::Spin: {
      SpinField* spin = form::spin(nameText.c_str(), e.min, e.max, keyFilter(e.typing));
      bindings_.bind(e.number, spin);
      b.editor = spin;
      break;
    }
    case EditorKind::Radios: {
      RadioGroup* group = form::radios(nameText.c_str(), e.caption, e.items, e.columns);
      bindings_.bind(e.number, group);
      b.editor = group;
      break;
    }
    case EditorKind::TimeEdit: {
      QTimeEdit* time = form::timeField(nameText.c_str());
      bindings_.bind(e.time, time);
      b.editor = time;
      break;
    }
    case EditorKind::LineEdit:
    case EditorKind::SecretLineEdit: {
      auto* edit = named(new QLineEdit, e.name);
      // The limit counts characters, which equals bytes in the record because Windows-1252 uses
      // one byte for each.
      edit->setMaxLength(e.width);
      bindings_.bind(e.text, edit);
      // Echo mode changes only what is displayed; text() still returns the real characters, so
      // both kinds share one binding.
      if (e.editor == EditorKind::SecretLineEdit)
        edit->setEchoMode(QLineEdit::Password);
      b.editor = edit;
      break;
    }
    case EditorKind::DigitMask: {
      // A width of 4 gives the mask 0000;0, four digit positions followed by the blank character.
      auto* edit = named(new QLineEdit, e.name);
      // `width` digits, blanks shown as '0'.
      edit->setInputMask(QString(e.width, QLatin1Char('0')) + QStringLiteral(";0"));
      bindings_.bindMasked(e.text, edit);
      b.editor = edit;
      break;
    }
    case EditorKind::AccountUpper:
    case EditorKind::AccountAsTyped: {
      auto* edit = named(
          new AccountEdit(e.editor == EditorKind::AccountUpper ? AccountEdit::LetterCase::Upper
                                                               : AccountEdit::LetterCase::AsTyped),
          e.name);
      bindings_.bind(e.text, edit);
      b.editor = edit;
      break;
    }
    case EditorKind::IpAddress: {
      auto* edit = named(new IpAddressEdit, e.name);
      bindings_.bind(e.text, edit);
      b.editor = edit;
      break;
    }
    case EditorKind::HostName: {
      auto* edit = named(new HostNameEdit, e.name);
      bindings_.bind(e.text, edit);
      b.editor = edit;
      break;
    }
    case EditorKind::ButtonPair: {
      auto* on = named(new QRadioButton(form::text(e.caption)), e.name);
      auto* off = named(new QRadioButton(form::text(e.offCaption)), e.offName);
      // The group limits exclusivity to these two; without it, radio buttons under the same parent
      // would all exclude one another. It is a child of `on` and is deleted with it.
      auto* choice = new QButtonGroup(on);
      choice->addButton(on);
      choice->addButton(off);
      // One button is checked from the start, so collecting before any record is shown gives
      // false.
      off->setChecked(true);
      bindings_.bind(e.flag, on, off);
      b.editor = on;
      b.off = off;
      break;
    }
    case EditorKind::CheckList: {
      QListWidget* list = form::checkList(nameText.c_str(), e.items);
      // The count is the number of rows just built from the same items, so each index has a row.
      bindings_.bindChecks(list, e.items.size(), e.check, e.setCheck);
      b.editor = list;
      break;
    }
  }
  return b.editor;
}

QLabel* FieldEditors::label(const FieldEntry& e) {
  Built& b = slot(e);
  if (!b.label) {
    b.label = form::label(e.caption);
    if (!e.labelName.empty())
      named(b.label, e.labelName);
  }
  return b.label;
}

// Callers test e.unit first; an entry without a unit would get a label with no text.
QLabel* FieldEditors::unit(const FieldEntry& e) {
  Built& b = slot(e);
  if (!b.unit)
    b.unit = form::label(e.unit);
  return b.unit;
}

QAbstractButton* FieldEditors::offButton(const FieldEntry& e) {
  // The second button exists only after the pair is built, so this call must come before the slot
  // is read. Other kinds of editor give null.
  editor(e);
  return slot(e).off;
}

std::vector<const FieldEntry*> FieldEditors::entries(std::string_view group) {
  std::vector<const FieldEntry*> out;
  for (const FieldEntry& e : image::fieldCatalogue()) {
    if (e.group == group)
      out.push_back(&e);
  }
  // Entries with a place of their own go there; the others keep the catalogue order.
  std::vector<std::pair<int, const FieldEntry*>> placed;
  // The sort key is the entry's own row, or its index within the group when row is negative. Rows
  // -1, -1, 0 for A, B, C give keys 0, 1, 0 and the order A, C, B.
  for (std::size_t i = 0; i < out.size(); ++i)
    placed.emplace_back(out[i]->row >= 0 ? out[i]->row : static_cast<int>(i), out[i]);
  // The sort must be stable so that equal keys stay in catalogue order.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = placed[i].second;
  return out;
}

// Keeps plain catalogue order; an entry's row is not consulted here.
std::vector<const FieldEntry*> FieldEditors::ungrouped(image::PageId page) {
  std::vector<const FieldEntry*> out;
  for (const FieldEntry& e : image::fieldCatalogue()) {
    if (e.page == page && e.group.empty())
      out.push_back(&e);
  }
  return out;
}

// A group the catalogue does not know still gets its object name, with an empty title.
QGroupBox* FieldEditors::emptyGroupBox(std::string_view group) {
  const image::FieldGroup* g = image::findGroup(group);
  auto* box = new QGroupBox(form::text(g ? g->caption : std::string_view{}));
  return named(box, group);
}

QGroupBox* FieldEditors::groupBox(std::string_view group) {
  QGroupBox* box = emptyGroupBox(group);
  const std::vector<const FieldEntry*> list = entries(group);
  // all_of is true for an empty list, so a group without entries gets the column layout, not a
  // grid.
  const bool checksOnly = std::all_of(list.begin(), list.end(), [](const FieldEntry* e) {
    return e->editor == EditorKind::CheckBox;
  });
  if (checksOnly) {
    auto* v = new QVBoxLayout(box);
    v->setSpacing(2);
    for (const FieldEntry* e : list)
      v->addWidget(editor(*e));
    return box;
  }
  auto* grid = new QGridLayout(box);
  grid->setVerticalSpacing(2);
  const bool units =
      std::any_of(list.begin(), list.end(), [](const FieldEntry* e) { return !e->unit.empty(); });
  // Items that run across the box span this many columns, including the unit column if any entry
  // has a unit.
  const int columns = units ? 3 : 2;
  int row = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const FieldEntry& e = *list[i];
    const FieldEntry* next = i + 1 < list.size() ? list[i + 1] : nullptr;
    switch (e.editor) {
      case EditorKind::CheckBox:
        // Only the very next entry in page order is considered, and it must depend on this same
        // flag. It is placed here, and the extra increment keeps the loop from placing it again.
        if (next && next->rule == image::FieldRule::ShownWhileFlagSet && next->flag == e.flag) {
          // The field shown only while this box is checked sits beside it.
          auto* box1 = static_cast<QCheckBox*>(editor(e));
          QWidget* dependent = editor(*next);
          // A new check box is unchecked and toggled fires only on a change, so without this the
          // field would be visible until the first toggle.
          dependent->setVisible(false);
          QObject::connect(box1, &QCheckBox::toggled, dependent, &QWidget::setVisible);
          grid->addWidget(box1, row, 0);
          grid->addWidget(dependent, row, 1);
          ++i;
        } else {
          grid->addWidget(editor(e), row, 0, 1, columns);
        }
        break;
      case EditorKind::ButtonPair:
        // The pair uses two rows: starting at row 3, `on` goes to 3, `off` to 4, and the common
        // increment below moves on to 5.
        grid->addWidget(editor(e), row++, 0, 1, columns);
        grid->addWidget(offButton(e), row, 0, 1, columns);
        break;
      default:
        grid->addWidget(label(e), row, 0);
        // Left alignment keeps the digit field at its natural width instead of filling the column.
        if (e.editor == EditorKind::DigitMask) {
          grid->addWidget(editor(e), row, 1, Qt::AlignLeft);
        } else {
          grid->addWidget(editor(e), row, 1);
        }
        if (!e.unit.empty())
          grid->addWidget(unit(e), row, 2);
    }
    ++row;
  }
  return box;
}

// Places one editor widget per entry, so a group with a button pair belongs in groupBox, which
// also places the second button.
QGroupBox* FieldEditors::rowBox(std::string_view group) {
  QGroupBox* box = emptyGroupBox(group);
  auto* h = new QHBoxLayout(box);
  for (const FieldEntry* e : entries(group)) {
    h->addWidget(label(*e));
    h->addWidget(editor(*e));
    if (!e->unit.empty())
      h->addWidget(unit(*e));
  }
  h->addStretch(1);
  return box;
}

QWidget* FieldEditors::built(const FieldEntry& e) const {
  // Uses find because slot() would insert an empty record for an entry merely asked about. An
  // entry with only its label built has a slot but still gives null here.
  const auto it = built_.find(&e);
  return it == built_.end() ? nullptr : it->second.editor;
}

QLabel* FieldEditors::builtLabel(const FieldEntry& e) const {
  const auto it = built_.find(&e);
  return it == built_.end() ? nullptr : it->second.label;
}

}  // namespace zelvox::ui
